// The luminance rule in exact integer form, shared by the tracer's fast path
// and its tests.
//
// Each weight is a whole multiple of 2^-64, so the weighted sum of three
// channels is exactly S * 2^-64 for a 64-bit integer S. Converting S to a
// double rounds once, which is the luminance; and since rounding never
// reverses order, "luminance below a threshold" is "S below a limit".
#pragma once

#include <cstdint>

namespace lum {

// The doubles nearest to 0.299/256, 0.587/256 and 0.114/256.
inline constexpr double kRed = 0.00116796875;
inline constexpr double kGreen = 0.00229296875;
inline constexpr double kBlue = 0.0004453125;

// The same weights in units of 2^-64.
inline constexpr std::uint64_t kRedUnits = static_cast<std::uint64_t>(kRed * 0x1p64);
inline constexpr std::uint64_t kGreenUnits = static_cast<std::uint64_t>(kGreen * 0x1p64);
inline constexpr std::uint64_t kBlueUnits = static_cast<std::uint64_t>(kBlue * 0x1p64);
static_assert(kRedUnits * 0x1p-64 == kRed && kGreenUnits * 0x1p-64 == kGreen &&
                  kBlueUnits * 0x1p-64 == kBlue,
              "every weight is a whole number of 2^-64 units");
static_assert(kRedUnits + kGreenUnits + kBlueUnits <= UINT64_MAX / 255,
              "the sum for white fits in 64 bits");

// The exact weighted sum of a 0x00BBGGRR colour in units of 2^-64.
inline std::uint64_t Units(std::uint32_t colour) {
  return (colour & 0xFF) * kRedUnits + ((colour >> 8) & 0xFF) * kGreenUnits +
         ((colour >> 16) & 0xFF) * kBlueUnits;
}

// The luminance of a sum of units: rounded once to the nearest double.
inline double FromUnits(std::uint64_t units) { return static_cast<double>(units) * 0x1p-64; }

// The number of unit sums 0, 1, 2, ... whose luminance lies below dThreshold:
// a colour is dark exactly when Units(colour) < DarkLimit(dThreshold).
std::uint64_t DarkLimit(double dThreshold);

}  // namespace lum
