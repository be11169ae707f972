// The plot's box from the chart's long lines: the axes' own, not the column
// of a turned title beside them.
#include <gtest/gtest.h>

#include "PlotBox.h"

namespace {

TEST(PlotBoxTest, ATurnedTitleIsNoAxis) {
  axes::Grey g{200, 120, std::vector<std::uint8_t>(200 * 120, 255)};
  // Axes of an L: the y axis at x = 40 from y = 10 to 100, the x axis along
  // y = 100 to x = 190.
  for (int y = 10; y <= 100; ++y) g.At(40, y) = 0;
  for (int x = 40; x <= 190; ++x) g.At(x, 100) = 0;
  // A title turned up the page at x = 12..14: letters 5 high, a pixel
  // apart, over 50 rows (more than 0.3 of the picture's height).
  for (int y = 30; y < 80; ++y)
    if (y % 6 != 5)
      for (int x = 12; x <= 14; ++x) g.At(x, y) = 0;
  const std::optional<axes::Box> box = axes::FindPlotBox(g);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->left, 40);
  EXPECT_EQ(box->right, 190);
  EXPECT_EQ(box->top, 10);
  EXPECT_EQ(box->bottom, 100);
}

}  // namespace
