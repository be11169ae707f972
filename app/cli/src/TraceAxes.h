// trace --axes auto: the chart's calibration read from each picture.
#pragma once

#include <string>

#include "core/Calibration.h"

namespace cli {

// "auto", the one value --axes takes; throws UsageError for any other.
bool ParseAxes(const std::string& text);

// Reads picture's axes into calibration; on failure the message, naming
// the picture as shown and the axis, else empty.
std::string ReadAxesOf(const std::string& picture, const std::string& shown, core::Calibration& calibration);

// The calibration as the options that give it: "--x-axis ... --y-axis ...".
std::string AxesOptions(const core::Calibration& calibration);

}  // namespace cli
