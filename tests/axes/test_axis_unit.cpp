// The unit an axis title names.
#include <gtest/gtest.h>

#include "AxisUnit.h"

namespace {

TEST(AxisUnitTest, TheUnitsTitlesName) {
  const struct {
    const char* title;
    const char* unit;
    // Factor from the unit to seconds: 1e-3 for ms, 60 for min. It is 0 where the unit is no time
    // (dB) or none is named; a bracketed remark such as "(relative to peak)" counts as no unit.
    double toSeconds;
  } cases[] = {
      {"t / s", "s", 1},           {"time (ms)", "ms", 1e-3},  {"Time [s]", "s", 1},
      {"time in s", "s", 1},       {"level (dB)", "dB", 0},    {"delay (\u00b5s)", "\u00b5s", 1e-6},
      {"t / min", "min", 60},      {"amplitude", "", 0},       {"", "", 0},
      {"level (relative to peak)", "", 0},
  };
  for (const auto& c : cases) {
    const axes::AxisUnit u = axes::ParseAxisUnit(c.title);
    EXPECT_EQ(u.name, c.unit) << c.title;
    EXPECT_DOUBLE_EQ(u.toSeconds, c.toSeconds) << c.title;
  }
}

}  // namespace
