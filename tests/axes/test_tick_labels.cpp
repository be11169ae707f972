// The y axis's labels: the words nearest the axis, without the tick marks
// (major and minor) drawn between them and the axis.
#include <gtest/gtest.h>

#include <algorithm>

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

// The whole picture as one word, its components left to right.
axes::Word AllOf(const axes::Components& c) {
  std::vector<int> parts(c.boxes.size());
  for (std::size_t i = 0; i < parts.size(); ++i) parts[i] = static_cast<int>(i);
  return axes::AsWord(c, std::move(parts));
}

TEST(TickLabelsTest, DecimalPointsAndCommasAreSeenAtTheBaseline) {
  // Glyphs 7 by 12 with their tops at row 10 (baseline 21); a point is 2 by
  // 2 on the baseline, a comma 2 by 4 reaching below it, a minus sign 5 by 1
  // at the middle, a raised exponent's point no decimal point.
  const struct {
    const char* what;
    std::vector<axes::Box> marks;
    std::size_t separators;
  } cases[] = {
      {"1.0", {{20, 10, 26, 21}, {29, 20, 30, 21}, {33, 10, 39, 21}}, 1},
      {"10", {{20, 10, 26, 21}, {29, 10, 35, 21}}, 0},
      {"0,5", {{20, 10, 26, 21}, {29, 20, 30, 23}, {33, 10, 39, 21}}, 1},
      {"-1", {{20, 15, 24, 15}, {27, 10, 33, 21}}, 0},
      {"10^0.5", {{20, 10, 26, 21}, {29, 10, 35, 21}, {38, 6, 41, 12}, {43, 11, 43, 12}, {45, 6, 48, 12}}, 0},
  };
  for (const auto& k : cases) {
    axes::Grey g{60, 30, std::vector<std::uint8_t>(60 * 30, 255)};
    for (const axes::Box& b : k.marks) Fill(g, b.left, b.top, b.right, b.bottom);
    const axes::Components c = axes::FindComponents(g);
    EXPECT_EQ(axes::Separators(c, AllOf(c)), k.separators) << k.what;
  }
}

}  // namespace
