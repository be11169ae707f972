// Internal to the exports: where the note is held and looped, as indices of
// the values.
#pragma once

#include <cstddef>
#include <optional>

#include "export/Export.h"

namespace exports {

struct Hold {
  std::optional<std::size_t> sustain;  // the value where the release begins
  std::optional<std::size_t> loopStart;  // the loop runs from here to sustain
};

// The places of values on a time axis: value k at dOrigin + k * dStep, k < n.
struct Axis {
  std::size_t n;
  double dOrigin;
  double dStep;
};

// The settings' loop as indices on axis: all a loop needs, the values
// themselves not at hand. Throws as HoldOf does.
Hold LoopOf(const Axis& axis, const ExportSettings& settings);

// The settings' sustain (a time, or the end of the longest flat stretch after
// the peak: within 1 dB for power ratios and amplitudes, 1% of the range for
// linear values) and loop as indices of s. Throws imgenv::Error for a time
// outside the envelope, a loop that does not go forward, or both.
Hold HoldOf(const Series& s, const ExportSettings& settings);

// The index of the value from which on the longest stretch after the
// largest value stays within dTolerance of levels (its first and last).
std::pair<std::size_t, std::size_t> LongestFlatAfterPeak(const std::vector<double>& levels,
                                                        double dTolerance);

}  // namespace exports
