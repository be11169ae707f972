// Helpers shared by the spectral and filter tests.
#pragma once

#include <cstring>
#include <string>

#include "block/Block.h"

// A death-test pattern that matches text literally, whatever characters it holds.
inline std::string LiteralPattern(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (std::string(".[]{}()\\*+?^$|").find(ch) != std::string::npos) out += '\\';
    out += ch;
  }
  return out;
}

// The whole report of a failed library assertion.
inline std::string AssertPattern(const std::string& cond, const std::string& file, int line) {
  return LiteralPattern("Assertion failed: " + cond + ", file " + file + ", line " +
                        std::to_string(line) + "\nAbnormal program termination");
}

inline bool SameBits(const blk::Block& a, const blk::Block& b) {
  return a.GetSize() == b.GetSize() &&
         (a.GetSize() == 0 ||
          std::memcmp(a.Data(), b.Data(), sizeof(double) * std::size_t(a.GetSize())) == 0);
}

// The vector path the library takes on this processor, for failure messages:
// its vector functions are compiled for AVX and for the baseline, and the
// processor's best is picked when the program is loaded.
inline const char* VectorPath() {
#if defined(__x86_64__) && defined(__GNUC__)
  return __builtin_cpu_supports("avx") ? "AVX" : "SSE2";
#else
  return "baseline";
#endif
}

// A progress callback that counts its calls and returns false at call stopAt.
struct Calls {
  int n = 0;
  int stopAt = -1;
};

inline bool Count(void* p) {
  Calls& c = *static_cast<Calls*>(p);
  return c.n++ != c.stopAt;
}

// A progress callback that shrinks the Block it is handed to one element and
// switches its range checking off: the operation must not write beyond it.
inline bool Shrink(void* p) {
  blk::Block& b = *static_cast<blk::Block*>(p);
  b.SetSize(1);
  b.SetCheckRange(false);
  return true;
}
