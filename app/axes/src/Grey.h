// A picture's luminance, 0 (black) to 255 (white), row by row: what the axis
// reader looks at.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/Picture.h"

namespace axes {

struct Grey {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> v;

  std::uint8_t At(int x, int y) const {
    return v[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  std::uint8_t& At(int x, int y) {
    return v[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

Grey ToGrey(const pic::TBitmap& bitmap);

// Scaled by factor with bilinear interpolation (at least a pixel each way).
Grey Scaled(const Grey& g, double factor);

// Turned a quarter clockwise: text running up the page reads left to right.
Grey TurnedClockwise(const Grey& g);

}  // namespace axes
