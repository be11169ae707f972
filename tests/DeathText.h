// Death-test patterns that match an assertion message literally, whatever
// characters its condition text holds.
#pragma once

#include <string>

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
