// A sheet found by its four edges against a darker surround (a table, a
// scanner bed): each edge a line fitted to where scans from the picture's
// side inward reach the sheet, the picture's own side where the sheet runs
// beyond it; the corners where the edges meet. Two edges at least: one alone
// may be a shadow along a side.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/Sheet.h"
#include "sheet/Edges.h"
#include "sheet/Grey.h"

namespace sheet {

namespace {

// Of the picture, the sheet covers at least this much.
constexpr double kLeastArea = 0.25;
// Of the samples inside the sheet at least this many are bright, of those
// around it at least this many dark.
constexpr double kBrightInside = 0.6;
constexpr double kDarkAround = 0.6;
// A sheet is paper at least this light on the whole, and what lies around it
// at most this share of its light: not the paper's own shade where the light
// falls off, nor a light fill on a dark interface.
constexpr double kPaper = 0.5;
constexpr double kAroundShare = 0.7;

std::optional<Point> Meet(const Line& p, const Line& q) {
  const double det = p.a * q.b - p.b * q.a;
  if (std::abs(det) < 1e-9) return std::nullopt;
  return Point{(p.c * q.b - p.b * q.c) / det, (p.a * q.c - p.c * q.a) / det};
}

double Cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool Inside(const std::array<Point, 4>& quad, Point p) {
  for (std::size_t i = 0; i < 4; ++i)
    if (Cross(quad[i], quad[(i + 1) % 4], p) < 0) return false;
  return true;
}

double Area(const std::array<Point, 4>& q) {
  return 0.5 * (Cross(q[0], q[1], q[2]) + Cross(q[0], q[2], q[3]));
}

// The sheet is bright inside and its surround dark, sampled on a grid.
bool BrightOnDark(const pic::TBitmap& bitmap, const std::array<Point, 4>& quad, float level) {
  const int step = std::max(1, std::max(bitmap.Width(), bitmap.Height()) / 200);
  int inside = 0, bright = 0, around = 0, dark = 0;
  double light = 0, lightAround = 0;
  for (int y = step / 2; y < bitmap.Height(); y += step)
    for (int x = step / 2; x < bitmap.Width(); x += step) {
      const float grey = Grey(bitmap.Pixel(x, y));
      const bool bBright = grey >= level;
      if (Inside(quad, {static_cast<double>(x), static_cast<double>(y)})) ++inside, bright += bBright, light += grey;
      else ++around, dark += !bBright, lightAround += grey;
    }
  if (inside == 0 || bright < kBrightInside * inside || light < kPaper * inside) return false;
  if (around < 20) return true;
  return dark >= kDarkAround * around && lightAround / around <= kAroundShare * light / inside;
}

}  // namespace

std::optional<trace::Corners> FindCorners(const pic::TBitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (w < 16 || h < 16) return std::nullopt;
  const float level = DarkLevel(bitmap);
  const int step = ScanStep(w, h);
  std::array<Line, 4> lines{};
  int nFound = 0;
  for (const Side side : {Side::kLeft, Side::kRight, Side::kTop, Side::kBottom}) {
    const int nScans = (side == Side::kLeft || side == Side::kRight ? h : w) / step;
    const std::optional<Line> line = EdgeLine(EdgePoints(bitmap, side, level, step), side, nScans, bitmap);
    nFound += line.has_value();
    lines[static_cast<std::size_t>(side)] = line ? *line : Border(side, bitmap);
  }
  // One edge alone (a shadow along a side) gives no sheet.
  if (nFound < 2) return std::nullopt;
  const Line &left = lines[0], &right = lines[1], &top = lines[2], &bottom = lines[3];
  const std::optional<Point> tl = Meet(left, top), tr = Meet(right, top), br = Meet(right, bottom), bl = Meet(left, bottom);
  if (!tl || !tr || !br || !bl) return std::nullopt;
  const std::array<Point, 4> quad{*tl, *tr, *br, *bl};
  for (std::size_t i = 0; i < 4; ++i) {
    if (Cross(quad[i], quad[(i + 1) % 4], quad[(i + 2) % 4]) <= 0) return std::nullopt;
    if (std::abs(quad[i].x - 0.5 * w) > 1.5 * w || std::abs(quad[i].y - 0.5 * h) > 1.5 * h) return std::nullopt;
  }
  if (Area(quad) < kLeastArea * w * h) return std::nullopt;
  if (!BrightOnDark(bitmap, quad, level)) return std::nullopt;
  trace::Corners corners;
  for (std::size_t i = 0; i < 4; ++i) corners.xy[2 * i] = quad[i].x, corners.xy[2 * i + 1] = quad[i].y;
  return corners;
}

}  // namespace sheet
