// The edges of a sheet against a darker surround: where scans from the
// picture's sides inward leave the dark for the bright, and the straight
// line most of those points lie on.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "picture/Picture.h"

namespace sheet {

enum class Side { kLeft, kRight, kTop, kBottom };

struct Point {
  double x, y;
};

// a x + b y = c, (a, b) of length 1.
struct Line {
  double a, b, c;
  double Distance(Point p) const { return std::abs(a * p.x + b * p.y - c); }
};

// The scans from each side of a picture of width x height run along every
// step-th row or column.
int ScanStep(int width, int height);

// The fewest points an edge is fitted to, of nScans scans.
std::size_t LeastPoints(int nScans);

// Where the scans from side inward (every step-th row or column) leave a
// dark surround (below level) for at least a few bright pixels, to a
// fraction of a pixel; scans that start bright give none.
std::vector<Point> EdgePoints(const pic::TBitmap& bitmap, Side side, float level, int step);

// The line, within 20 degrees of the side's own, that most of the points lie
// on, fitted to them; none when too few do (nScans the scans made) or they
// lie no deeper inside than a frame line drawn along the side would.
std::optional<Line> EdgeLine(const std::vector<Point>& points, Side side, int nScans, const pic::TBitmap& bitmap);

// The picture's own side as a line: through the outer edge of its pixels.
Line Border(Side side, const pic::TBitmap& bitmap);

}  // namespace sheet
