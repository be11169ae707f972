/*
 * Turns a bitmap into luminance bytes and makes resized or turned copies of them. Each function
 * fills a new Grey whose v holds width times height values, the size that At relies on, and leaves
 * its input unchanged.
 */
#include "Grey.h"

#include <algorithm>
#include <cmath>

namespace axes {

Grey ToGrey(const pic::TBitmap& bitmap) {
  Grey g{bitmap.Width(), bitmap.Height(), {}};
  g.v.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
  for (int y = 0; y < g.height; ++y) {
    const std::uint32_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < g.width; ++x) {
      const std::uint32_t p = row[x];
      const unsigned r = p & 0xff, gr = (p >> 8) & 0xff, b = (p >> 16) & 0xff;
      // The weights add up to 1000 and the 500 rounds to nearest; white gives 255500 / 1000 = 255,
      // so the byte cannot overflow.
      g.At(x, y) = static_cast<std::uint8_t>((299 * r + 587 * gr + 114 * b + 500) / 1000);
    }
  }
  return g;
}

Grey Scaled(const Grey& g, double factor) {
  Grey s;
  s.width = std::max(1, static_cast<int>(std::lround(g.width * factor)));
  s.height = std::max(1, static_cast<int>(std::lround(g.height * factor)));
  s.v.resize(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
  for (int y = 0; y < s.height; ++y) {
    // Pixel centres are matched, not corners: at factor 2, row 1 samples 1.5 / 2 - 0.5 = 0.25. Row
    // 0 would sample -0.25, which the clamp moves to 0.
    const double sy = std::clamp((y + 0.5) / factor - 0.5, 0.0, g.height - 1.0);
    const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, g.height - 1);
    const double fy = sy - y0;
    for (int x = 0; x < s.width; ++x) {
      const double sx = std::clamp((x + 0.5) / factor - 0.5, 0.0, g.width - 1.0);
      const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, g.width - 1);
      const double fx = sx - x0;
      const double top = g.At(x0, y0) * (1 - fx) + g.At(x1, y0) * fx;
      const double bottom = g.At(x0, y1) * (1 - fx) + g.At(x1, y1) * fx;
      s.At(x, y) = static_cast<std::uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
    }
  }
  return s;
}

Grey TurnedClockwise(const Grey& g) {
  Grey t{g.height, g.width, std::vector<std::uint8_t>(g.v.size())};
  // The bottom row becomes the left column, so the bottom left pixel lands at the top left.
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) t.At(g.height - 1 - y, x) = g.At(x, y);
  return t;
}

}  // namespace axes
