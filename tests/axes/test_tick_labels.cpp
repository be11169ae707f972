// The y axis's labels: the words nearest the axis, without the tick marks
// (major and minor) drawn between them and the axis.
#include <gtest/gtest.h>

#include "TickLabels.h"

namespace {

void Fill(axes::Grey& g, int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) g.At(x, y) = 0;
}

TEST(TickLabelsTest, MinorTicksBesideAMajorOneAreNoLabel) {
  axes::Grey g{200, 200, std::vector<std::uint8_t>(200 * 200, 255)};
  // The y axis at x = 60, the x axis along y = 180.
  Fill(g, 60, 10, 60, 180);
  Fill(g, 60, 180, 190, 180);
  // Three labels of two glyphs 7 by 12 ending at x = 45; each with a major
  // tick (a dash) at x = 52..56, and a minor tick, seen end on as a dot,
  // just below it (the first of a log axis's minor ticks).
  for (int top : {20, 90, 160}) {
    Fill(g, 30, top, 36, top + 11);
    Fill(g, 39, top, 45, top + 11);
    Fill(g, 52, top + 5, 56, top + 5);
    Fill(g, 54, top + 8, 55, top + 9);
  }
  const axes::Components c = axes::FindComponents(g);
  const std::vector<int> glyphs = axes::GlyphsOf(c, g.width, g.height);
  const std::vector<axes::Word> labels = axes::YLabels(c, glyphs, axes::Box{60, 10, 190, 180}, g.height);
  ASSERT_EQ(labels.size(), 3u);
  for (const axes::Word& w : labels) {
    EXPECT_EQ(w.parts.size(), 2u);
    EXPECT_EQ(w.box.left, 30);
    EXPECT_EQ(w.box.right, 45);
  }
}

}  // namespace
