// The ink of a picture as components: a glyph's outline and what it closely
// rings (the dot of a dotted zero) are one component.
#include <gtest/gtest.h>

#include "Components.h"

namespace {

axes::Grey White(int width, int height) {
  return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 255)};
}

// The outline of a box, a pixel thick.
void Outline(axes::Grey& g, int left, int top, int right, int bottom) {
  for (int x = left; x <= right; ++x) g.At(x, top) = g.At(x, bottom) = 0;
  for (int y = top; y <= bottom; ++y) g.At(left, y) = g.At(right, y) = 0;
}

void Fill(axes::Grey& g, int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) g.At(x, y) = 0;
}

TEST(ComponentsTest, WhatAGlyphRingsIsPartOfIt) {
  axes::Grey g = White(60, 30);
  Outline(g, 2, 2, 9, 14);  // a zero 8 by 13 with its dot
  Fill(g, 5, 7, 6, 8);
  Fill(g, 20, 7, 21, 8);  // a point beside it, not ringed
  Outline(g, 30, 2, 57, 27);  // a frame about a lone point is no glyph's outline
  Fill(g, 43, 14, 44, 15);
  const axes::Components c = axes::FindComponents(g);
  ASSERT_EQ(c.boxes.size(), 4u);
  const std::int32_t zero = c.label[2 * 60 + 2];
  EXPECT_EQ(c.label[7 * 60 + 5], zero);
  EXPECT_NE(c.label[7 * 60 + 20], zero);
  EXPECT_NE(c.label[14 * 60 + 43], c.label[2 * 60 + 30]);
  const axes::Box& b = c.boxes[static_cast<std::size_t>(zero)];
  EXPECT_EQ(b.left, 2);
  EXPECT_EQ(b.right, 9);
  EXPECT_EQ(b.bottom, 14);
  // Labels number the boxes without gaps.
  for (std::int32_t l : c.label) EXPECT_LT(l, 4);
}

}  // namespace
