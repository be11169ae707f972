// A label's tick: the mark between it and the axis, a grid line, or a tick
// drawn inward into the plot.
#include <gtest/gtest.h>

#include "TickMark.h"

namespace {

// A plot box with its axes drawn two pixels thick (left x = 60..61, bottom
// y = 140..141) on a 240 by 180 picture.
axes::Grey Axes() {
  axes::Grey g{240, 180, std::vector<std::uint8_t>(240 * 180, 255)};
  for (int y = 10; y <= 141; ++y) g.At(60, y) = g.At(61, y) = 0;
  for (int x = 60; x <= 230; ++x) g.At(x, 140) = g.At(x, 141) = 0;
  return g;
}

const axes::Box kPlot{61, 10, 230, 140};

TEST(TickMarkTest, TicksDrawnInwardPlaceTheirLabels) {
  axes::Grey g = Axes();
  // y: a label at rows 40..52 (middle 46) whose tick, 5 long into the plot,
  // is at row 48, not at the label's middle.
  for (int x = 62; x <= 66; ++x) g.At(x, 48) = 0;
  const std::optional<double> y = axes::YTickAt(g, axes::Box{30, 40, 50, 52}, kPlot);
  ASSERT_TRUE(y);
  EXPECT_DOUBLE_EQ(*y, 48.0);
  // x: a label at columns 100..120 (middle 110), its tick at column 112.
  for (int yy = 135; yy <= 139; ++yy) g.At(112, yy) = 0;
  const std::optional<double> x = axes::XTickAt(g, axes::Box{100, 150, 120, 162}, kPlot);
  ASSERT_TRUE(x);
  EXPECT_DOUBLE_EQ(*x, 112.0);
  // No tick at all, or ink across the axis too short for the tick of a
  // label 30 high: none found.
  EXPECT_FALSE(axes::YTickAt(Axes(), axes::Box{30, 40, 50, 52}, kPlot));
  EXPECT_FALSE(axes::YTickAt(g, axes::Box{30, 34, 50, 63}, kPlot));
}

}  // namespace
