// The unit an axis title names: "time (ms)", "t / s", "level [dB]",
// "time in s". Time units carry their factor to seconds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace axes {

struct AxisUnit {
  std::string name;       // as written: "ms", "dB"; empty when none is named
  double toSeconds = 0.0; // for a time unit ("ms": 0.001), else 0
};

AxisUnit ParseAxisUnit(std::string_view title);

}  // namespace axes
