// An axis's calibration fitted to its ticks: the pixel of each tick and the
// value its label gives. Linear, or log when the values are positive and
// only their logarithms lie on a line (constant ratios); ticks off the
// line (labels misread) rejected. Refused rather than guessed: too few
// ticks on one line, or too many off it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Calibration.h"

namespace axes {

struct Tick {
  double pixel = 0.0;  // along the axis, in picture pixels
  double value = 0.0;  // as its label reads
};

// At least this many ticks lie on the fitted line, and at least this share
// of the ticks given.
inline constexpr int kLeastTicks = 3;
inline constexpr double kLeastShare = 0.7;

// Values rise to the right on an x axis (bRising: pixels and values grow
// together) and up the page on a y axis; labels read that run the other way
// are misread.
// The calibration through the ticks' line, its points two of the ticks'
// values at their fitted pixels. Nullopt with the reason in *pWhy.
std::optional<core::AxisCalibration> FitAxis(const std::vector<Tick>& ticks, bool bRising, std::string* pWhy);

}  // namespace axes
