// An axis fitted to its tick labels, each placed at its tick mark where one
// is found and at its middle: the ticks placed one way for all, the way
// that places them best.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "AxisFit.h"
#include "core/Calibration.h"

namespace axes {

// A tick label read and placed two ways: at its tick mark (or grid line)
// where found, and at its middle, offset from its tick by about the same for
// all labels of an axis.
struct Placed {
  double middle = 0.0;
  std::optional<double> mark;
  double value = 0.0;
  double height = 0.0;  // of its text, across the axis
};

// The axis ("x" or "y") through its labels, the plot from pixel from to
// pixel to along it; throws Unreadable (naming the axis) when they do not
// give one, or not precisely enough.
core::AxisCalibration FitPlaced(const std::vector<Placed>& placed, const std::string& axis, double from, double to);

}  // namespace axes
