// Internal to the exports: the checks of every value before the first byte
// goes out. They compare the bits of |v| as integers (for doubles of one sign
// the bits order as the values do, with the infinity and NaN above all), in
// additions the compiler vectorises with the baseline instruction set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace exports {

// The index of the first value whose magnitude's bits are iThreshold or more,
// or n when there is none.
inline std::size_t FirstAtOrAbove(const double* v, std::size_t n, std::uint64_t iThreshold) {
  constexpr std::uint64_t kMagnitude = ~(std::uint64_t(1) << 63);
  // x >= iThreshold exactly when x + (2^63 - iThreshold) has its top bit set.
  const std::uint64_t iShift = (std::uint64_t(1) << 63) - iThreshold;
  constexpr std::size_t kRun = 4096;
  for (std::size_t at = 0; at < n; at += kRun) {
    const std::size_t end = at + kRun < n ? at + kRun : n;
    std::uint64_t any = 0;
    for (std::size_t k = at; k < end; ++k) {
      std::uint64_t bits;
      std::memcpy(&bits, v + k, 8);
      any |= (bits & kMagnitude) + iShift;
    }
    if (any >> 63)
      for (std::size_t k = at; k < end; ++k) {
        std::uint64_t bits;
        std::memcpy(&bits, v + k, 8);
        if (((bits & kMagnitude) + iShift) >> 63) return k;
      }
  }
  return n;
}

// The first infinity or NaN.
inline std::size_t FirstNotFinite(const double* v, std::size_t n) {
  return FirstAtOrAbove(v, n, 0x7FF0000000000000);
}

// The first value that becomes an infinity (or stays NaN) as a float: from
// 2^128 - 2^103 on, half a float step above the largest float.
inline std::size_t FirstBeyondFloat(const double* v, std::size_t n) {
  return FirstAtOrAbove(v, n, 0x47EFFFFFF0000000);
}

}  // namespace exports
