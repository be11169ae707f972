// Vector paths of the block library: SSE2 is the baseline of every x86-64
// build; AVX paths are compiled alongside and chosen at run time.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#define BLOCK_AVX_DISPATCH 1
#define BLOCK_TARGET_AVX __attribute__((target("avx")))

namespace blk {

// Cleared by the tests to run the SSE2 paths on a processor with AVX.
inline bool& AvxAllowed() {
  static bool bAllowed = true;
  return bAllowed;
}

// True when the processor and the operating system support AVX and the AVX
// paths are allowed.
inline bool UseAvx() {
  static const bool bAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return bAvx && AvxAllowed();
}

}  // namespace blk
#endif
