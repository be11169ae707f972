#include "sheet/Edges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sheet/Grey.h"

namespace sheet {

namespace {

// Bright pixels a scan must meet past the crossing: a sheet, not a stroke.
constexpr int kBrightRun = 4;
// Points within this distance of a line lie on it.
constexpr double kOnLine = 1.5;
// A sheet's edge leans at most this far from the picture's side.
constexpr double kMaxLean = 20.0 * 3.14159265358979323846 / 180.0;
constexpr int kTries = 400;

bool Across(Side side) { return side == Side::kLeft || side == Side::kRight; }

// The picture along scan i, k pixels in from side.
class Scan {
public:
  Scan(const pic::TBitmap& bitmap, Side side, int i) : m_bitmap(bitmap), m_side(side), m_i(i) {}
  int Length() const { return Across(m_side) ? m_bitmap.Width() : m_bitmap.Height(); }
  float operator[](int k) const { return Grey(m_bitmap.Pixel(X(k), Y(k))); }
  Point At(double k) const {
    const double n = Length() - 1;
    switch (m_side) {
      case Side::kLeft: return {k, static_cast<double>(m_i)};
      case Side::kRight: return {n - k, static_cast<double>(m_i)};
      case Side::kTop: return {static_cast<double>(m_i), k};
      case Side::kBottom: return {static_cast<double>(m_i), n - k};
    }
    return {k, static_cast<double>(m_i)};
  }

private:
  int X(int k) const {
    return m_side == Side::kLeft ? k : m_side == Side::kRight ? m_bitmap.Width() - 1 - k : m_i;
  }
  int Y(int k) const {
    return m_side == Side::kTop ? k : m_side == Side::kBottom ? m_bitmap.Height() - 1 - k : m_i;
  }
  const pic::TBitmap& m_bitmap;
  Side m_side;
  int m_i;
};

// The crossing of the scan from dark to bright, to a fraction of a pixel:
// where it passes half way between the levels on either side of it.
std::optional<double> Crossing(const Scan& scan, float level) {
  const int n = scan.Length();
  if (scan[0] >= level) return std::nullopt;
  int k = 1;
  while (k < n / 2 && scan[k] < level) ++k;
  if (k >= n / 2 || k + kBrightRun >= n) return std::nullopt;
  for (int j = k; j < k + kBrightRun; ++j)
    if (scan[j] < level) return std::nullopt;
  const int lo = std::max(0, k - 3), hi = k + 3;
  const float mid = 0.5f * (scan[lo] + scan[hi]);
  for (int j = lo; j < hi; ++j)
    if (scan[j] < mid && scan[j + 1] >= mid) return j + static_cast<double>(mid - scan[j]) / (scan[j + 1] - scan[j]);
  return k - 0.5;
}

// The line of least squares (perpendicular distances) through the points.
Line Fit(const std::vector<Point>& points) {
  double mx = 0, my = 0;
  for (const Point& p : points) mx += p.x, my += p.y;
  mx /= static_cast<double>(points.size()), my /= static_cast<double>(points.size());
  double sxx = 0, syy = 0, sxy = 0;
  for (const Point& p : points) sxx += (p.x - mx) * (p.x - mx), syy += (p.y - my) * (p.y - my), sxy += (p.x - mx) * (p.y - my);
  // The normal lies along the smaller principal axis.
  const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy) + 0.5 * 3.14159265358979323846;
  const double a = std::cos(angle), b = std::sin(angle);
  return {a, b, a * mx + b * my};
}

std::vector<Point> Near(const std::vector<Point>& points, const Line& line) {
  std::vector<Point> out;
  for (const Point& p : points)
    if (line.Distance(p) <= kOnLine) out.push_back(p);
  return out;
}

// The normal of a line along the side leans from the side's own normal.
bool Leans(const Line& line, Side side) {
  const double along = Across(side) ? std::abs(line.a) : std::abs(line.b);
  return along < std::cos(kMaxLean);
}

}  // namespace

int ScanStep(int width, int height) { return std::max(1, std::max(width, height) / 800); }

std::size_t LeastPoints(int nScans) { return static_cast<std::size_t>(std::max(8, nScans / 20)); }

std::vector<Point> EdgePoints(const pic::TBitmap& bitmap, Side side, float level, int step) {
  std::vector<Point> points;
  const int n = Across(side) ? bitmap.Height() : bitmap.Width();
  for (int i = 0; i < n; i += step) {
    const Scan scan(bitmap, side, i);
    if (const std::optional<double> k = Crossing(scan, level)) points.push_back(scan.At(*k));
  }
  return points;
}

std::optional<Line> EdgeLine(const std::vector<Point>& points, Side side, int nScans, const pic::TBitmap& bitmap) {
  const std::size_t nLeast = LeastPoints(nScans);
  if (points.size() < nLeast) return std::nullopt;
  // The pair of points whose line most points lie on, by a fixed sequence of
  // tries: the same picture gives the same sheet.
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  auto next = [&] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::size_t>(state >> 33) % points.size();
  };
  std::vector<Point> best;
  for (int t = 0; t < kTries; ++t) {
    const Point p = points[next()], q = points[next()];
    const double length = std::hypot(q.x - p.x, q.y - p.y);
    if (length < 4) continue;
    const Line line{(q.y - p.y) / length, (p.x - q.x) / length, ((q.y - p.y) * p.x + (p.x - q.x) * p.y) / length};
    if (Leans(line, side)) continue;
    if (std::vector<Point> on = Near(points, line); on.size() > best.size()) best = std::move(on);
  }
  if (best.size() < nLeast) return std::nullopt;
  Line line = Fit(best);
  best = Near(points, line);
  if (best.size() < nLeast) return std::nullopt;
  line = Fit(best);
  if (Leans(line, side)) return std::nullopt;
  // A surround no deeper than a frame line along the picture's side is none.
  const Line border = Border(side, bitmap);
  const double extent = Across(side) ? bitmap.Width() : bitmap.Height();
  double deepest = 0;
  for (const Point& p : best) deepest = std::max(deepest, border.Distance(p));
  if (deepest < std::max(4.0, 0.01 * extent)) return std::nullopt;
  return line;
}

Line Border(Side side, const pic::TBitmap& bitmap) {
  switch (side) {
    case Side::kLeft: return {1, 0, -0.5};
    case Side::kRight: return {1, 0, bitmap.Width() - 0.5};
    case Side::kTop: return {0, 1, -0.5};
    case Side::kBottom: return {0, 1, bitmap.Height() - 0.5};
  }
  return {1, 0, -0.5};
}

}  // namespace sheet
