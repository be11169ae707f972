// The ink of a picture as connected pieces (8-connected): the glyphs of its
// text, its tick marks, its lines and curves.
#pragma once

#include <cstdint>
#include <vector>

#include "Grey.h"

namespace axes {

// Darker than this is ink.
inline constexpr std::uint8_t kInk = 170;

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  double CentreX() const { return 0.5 * (left + right); }
  double CentreY() const { return 0.5 * (top + bottom); }
  void Add(const Box& b);
};

struct Components {
  std::vector<std::int32_t> label;  // per pixel; -1: no ink
  std::vector<Box> boxes;           // per component
};

// Pieces that a glyph's outline closely rings (the dot or slash of a zero)
// are part of it.
Components FindComponents(const Grey& g);

}  // namespace axes
