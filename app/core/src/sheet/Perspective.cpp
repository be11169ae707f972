// The perspective of a sheet removed: the unit square mapped onto its four
// corners by a homography, and the flattened picture sampled through it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "core/Sheet.h"

namespace sheet {

namespace {

// The outermost pixels of a flattened sheet mix in what lies around it:
// they are sampled this far inside instead.
constexpr double kMargin = 2.0;

struct Point {
  double x, y;
};

Point CornerOf(const trace::Corners& c, int i) {
  return {c.xy[static_cast<std::size_t>(2 * i)], c.xy[static_cast<std::size_t>(2 * i + 1)]};
}

double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The square (s, t) in [0, 1]^2 onto the corners: top-left (0, 0), top-right
// (1, 0), bottom-right (1, 1), bottom-left (0, 1).
class SquareToQuad {
public:
  explicit SquareToQuad(const trace::Corners& c) {
    const Point p0 = CornerOf(c, 0), p1 = CornerOf(c, 1), p2 = CornerOf(c, 2), p3 = CornerOf(c, 3);
    const double dx1 = p1.x - p2.x, dx2 = p3.x - p2.x, dx3 = p0.x - p1.x + p2.x - p3.x;
    const double dy1 = p1.y - p2.y, dy2 = p3.y - p2.y, dy3 = p0.y - p1.y + p2.y - p3.y;
    const double den = dx1 * dy2 - dx2 * dy1;
    m_g = (dx3 * dy2 - dx2 * dy3) / den;
    m_h = (dx1 * dy3 - dx3 * dy1) / den;
    m_a = p1.x - p0.x + m_g * p1.x, m_b = p3.x - p0.x + m_h * p3.x, m_c = p0.x;
    m_d = p1.y - p0.y + m_g * p1.y, m_e = p3.y - p0.y + m_h * p3.y, m_f = p0.y;
  }
  Point operator()(double s, double t) const {
    const double w = m_g * s + m_h * t + 1;
    return {(m_a * s + m_b * t + m_c) / w, (m_d * s + m_e * t + m_f) / w};
  }

private:
  double m_a, m_b, m_c, m_d, m_e, m_f, m_g, m_h;
};

// The corners in their order turn the same way all round: a convex sheet.
bool Convex(const trace::Corners& c) {
  for (int i = 0; i < 4; ++i) {
    const Point a = CornerOf(c, i), b = CornerOf(c, (i + 1) % 4), d = CornerOf(c, (i + 2) % 4);
    if ((b.x - a.x) * (d.y - b.y) - (b.y - a.y) * (d.x - b.x) <= 0) return false;
  }
  return true;
}

void Check(const pic::TBitmap& bitmap, const trace::Corners& c) {
  const double w = bitmap.Width(), h = bitmap.Height();
  for (int i = 0; i < 4; ++i) {
    const Point p = CornerOf(c, i);
    if (!(p.x >= -w && p.x <= 2 * w && p.y >= -h && p.y <= 2 * h))
      throw std::invalid_argument("the sheet's corner " + std::to_string(i + 1) + " lies far beyond the picture of " +
                                  std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height()));
  }
  if (!Convex(c))
    throw std::invalid_argument("the sheet's corners are no convex quadrilateral in the order top-left, top-right, "
                                "bottom-right, bottom-left");
}

// The picture at (x, y), pixel centres at whole numbers, between its four
// nearest pixels; white beyond the picture.
std::uint32_t Sample(const pic::TBitmap& bitmap, double x, double y) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (x < -0.5 || y < -0.5 || x > w - 0.5 || y > h - 0.5) return 0xFFFFFF;
  const int x0 = std::clamp(static_cast<int>(std::floor(x)), 0, w - 1), y0 = std::clamp(static_cast<int>(std::floor(y)), 0, h - 1);
  const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const double fx = std::clamp(x - x0, 0.0, 1.0), fy = std::clamp(y - y0, 0.0, 1.0);
  const std::uint32_t p00 = bitmap.Pixel(x0, y0), p10 = bitmap.Pixel(x1, y0), p01 = bitmap.Pixel(x0, y1),
                      p11 = bitmap.Pixel(x1, y1);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    auto c = [&](std::uint32_t p) { return static_cast<double>(p >> shift & 255); };
    const double v = (1 - fy) * ((1 - fx) * c(p00) + fx * c(p10)) + fy * ((1 - fx) * c(p01) + fx * c(p11));
    out |= static_cast<std::uint32_t>(std::lround(v)) << shift;
  }
  return out;
}

// The flattened sheet's side: the longer of its two opposite edges.
int Side(Point a, Point b, Point c, Point d) {
  return std::max(1, static_cast<int>(std::lround(std::max(Distance(a, b), Distance(c, d)))));
}

}  // namespace

pic::TBitmap Flatten(const pic::TBitmap& bitmap, const trace::Corners& corners) {
  Check(bitmap, corners);
  const Point tl = CornerOf(corners, 0), tr = CornerOf(corners, 1), br = CornerOf(corners, 2), bl = CornerOf(corners, 3);
  const int width = Side(tl, tr, bl, br), height = Side(tl, bl, tr, br);
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > pic::kMaxPicturePixels)
    throw std::invalid_argument("the sheet of " + std::to_string(width) + "x" + std::to_string(height) +
                                " pixels is larger than the largest picture read");
  const SquareToQuad map(corners);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  auto along = [](int i, int n) {
    const double m = std::min(kMargin, 0.5 * n);
    return std::clamp(i + 0.5, m, n - m) / n;
  };
  for (int v = 0; v < height; ++v) {
    const double t = along(v, height);
    std::uint32_t* row = pixels.data() + static_cast<std::size_t>(v) * static_cast<std::size_t>(width);
    for (int u = 0; u < width; ++u) {
      const Point p = map(along(u, width), t);
      row[u] = Sample(bitmap, p.x, p.y);
    }
  }
  pic::TBitmap flat;
  flat.Assign(width, height, std::move(pixels));
  return flat;
}

std::string Describe(const trace::Corners& corners) {
  std::string text = "sheet ";
  for (std::size_t i = 0; i < corners.xy.size(); ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "%.10g", std::round(corners.xy[i] * 10) / 10);
    if (i > 0) text += ',';
    text += number;
  }
  return text;
}

}  // namespace sheet
