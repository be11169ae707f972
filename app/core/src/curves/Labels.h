// Every ink pixel given to a pen with its share of it. A pixel that is only
// partly pen (an anti-aliased or blurred edge) goes to the pen of the cores
// beside it that it blends into; a pen whose pixels are mostly such edges of
// another pen's strokes (a thin stroke's lighter rim, a glow) is that pen.
#pragma once

#include <cstdint>
#include <vector>

#include "curves/Palette.h"

namespace curves {

// A pixel counts as a stroke's from this share of its pen on.
inline constexpr float kStrokeShare = 0.45f;

struct Labels {
  int width = 0;
  int height = 0;
  std::vector<std::int8_t> pen;     // per pixel; -1: paper or no pen's
  std::vector<std::uint8_t> share;  // 0 .. 255 for 0 .. 1

  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
  float Share(std::size_t i) const { return share[i] / 255.0f; }
  // Whether pixel i is a stroke pixel of pen k.
  bool Is(std::size_t i, int k) const { return pen[i] == k && share[i] >= kStrokeShare * 255.0f; }
};

// Labels the pixels; pens that are the rims of others are merged into them.
Labels LabelPixels(const Raster& raster, const Ink& ink, std::vector<Pen>& pens);

}  // namespace curves
