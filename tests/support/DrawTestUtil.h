// Small anti-aliased drawings for the curve finder's tests: strokes of a
// width along segments and curves (solid or dashed), discs, filled boxes,
// each pixel blended with the colour by how much of it the shape covers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "picture/Picture.h"

namespace drawing {

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
// 0x00BBGGRR
constexpr std::uint32_t Rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16;
}

class Drawing {
public:
  Drawing(int width, int height, std::uint32_t paper = kWhite)
      : w(width), h(height), px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), paper) {}

  int w, h;
  std::vector<std::uint32_t> px;

  // A stroke of the width along the segment, round at its ends; pixel
  // centres at whole coordinates.
  void Segment(double x0, double y0, double x1, double y1, double width, std::uint32_t colour) {
    std::vector<double> cover(px.size(), 0.0);
    Along(cover, x0, y0, x1, y1, width);
    Blend(cover, colour);
  }

  // The curve row(x) from column x0 to x1, solid, or dashed with dashes of
  // on pixels and gaps of off pixels along it.
  void Curve(const std::function<double(double)>& row, double x0, double x1, double width, std::uint32_t colour,
             double on = 0, double off = 0) {
    std::vector<double> cover(px.size(), 0.0);
    double along = 0;
    for (double x = x0; x < x1; x += 0.25) {
      const double xn = std::min(x1, x + 0.25), y = row(x), yn = row(xn);
      if (on <= 0 || std::fmod(along, on + off) < on) Along(cover, x, y, xn, yn, width);
      along += std::hypot(xn - x, yn - y);
    }
    Blend(cover, colour);
  }

  void Disc(double cx, double cy, double r, std::uint32_t colour) {
    for (int y = std::max(0, static_cast<int>(cy - r - 1)); y <= std::min(h - 1, static_cast<int>(cy + r + 1)); ++y)
      for (int x = std::max(0, static_cast<int>(cx - r - 1)); x <= std::min(w - 1, static_cast<int>(cx + r + 1)); ++x)
        Cover(x, y, std::clamp(r + 0.5 - std::hypot(x - cx, y - cy), 0.0, 1.0), colour);
  }

  // Columns x0 .. x1, rows y0 .. y1, inclusive.
  void Box(int x0, int y0, int x1, int y1, std::uint32_t colour) {
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x) At(x, y) = colour;
  }
  // A frame one pixel wide around the box.
  void Frame(int x0, int y0, int x1, int y1, std::uint32_t colour) {
    Box(x0, y0, x1, y0, colour), Box(x0, y1, x1, y1, colour), Box(x0, y0, x0, y1, colour), Box(x1, y0, x1, y1, colour);
  }

  std::uint32_t& At(int x, int y) { return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; }

  pic::TBitmap Bitmap() const {
    pic::TBitmap b;
    b.Assign(w, h, px);
    return b;
  }

private:
  void Cover(int x, int y, double a, std::uint32_t colour) {
    if (a <= 0) return;
    std::uint32_t& p = At(x, y);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const double mixed = ((p >> shift) & 0xFF) * (1 - a) + ((colour >> shift) & 0xFF) * a;
      out |= static_cast<std::uint32_t>(std::lround(mixed)) << shift;
    }
    p = out;
  }
  // The most of each pixel that a stroke along the segment covers.
  void Along(std::vector<double>& cover, double x0, double y0, double x1, double y1, double width) const {
    const int xa = std::max(0, static_cast<int>(std::floor(std::min(x0, x1) - width)));
    const int xb = std::min(w - 1, static_cast<int>(std::ceil(std::max(x0, x1) + width)));
    const int ya = std::max(0, static_cast<int>(std::floor(std::min(y0, y1) - width)));
    const int yb = std::min(h - 1, static_cast<int>(std::ceil(std::max(y0, y1) + width)));
    const double dx = x1 - x0, dy = y1 - y0, l2 = dx * dx + dy * dy;
    for (int y = ya; y <= yb; ++y)
      for (int x = xa; x <= xb; ++x) {
        const double t = l2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / l2, 0.0, 1.0) : 0.0;
        const double d = std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
        double& c = cover[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
        c = std::max(c, std::clamp(width / 2 + 0.5 - d, 0.0, 1.0));
      }
  }
  void Blend(const std::vector<double>& cover, std::uint32_t colour) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Cover(x, y, cover[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)], colour);
  }
};

}  // namespace drawing
