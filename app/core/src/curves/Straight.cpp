// Lines, their pixels, the frame and the plot area.
#include "curves/Straight.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace curves {

namespace {

// Of the picture's width (height), a line covers this much within a row of
// it, and reaches this far with gaps (strokes across it) bridged.
constexpr double kCover = 0.25;
constexpr double kReach = 0.4;
// A line reaches at least this part of the longest of its direction, and
// alone this part of the picture.
constexpr double kLong = 0.7;
constexpr double kAlone = 0.75;

// Per pen, per row (bRows) or column: how many columns (rows) have a stroke
// pixel of the pen within a row (column) of it.
std::vector<std::vector<int>> Counts(const Labels& l, int nPens, bool bRows) {
  const int w = l.width, h = l.height;
  std::vector<std::vector<int>> counts(static_cast<std::size_t>(nPens),
                                       std::vector<int>(static_cast<std::size_t>(bRows ? h : w), 0));
  // Each pixel's pen as a bit, row by row.
  std::vector<std::uint32_t> mask(l.pen.size(), 0);
  for (std::size_t i = 0; i < mask.size(); ++i)
    if (l.pen[i] >= 0 && l.share[i] >= kStrokeShare * 255.0f) mask[i] = 1u << l.pen[i];
  std::vector<std::uint32_t> near(static_cast<std::size_t>(w));
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* m = mask.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    if (bRows) {
      const std::uint32_t* up = y > 0 ? m - w : m;
      const std::uint32_t* down = y + 1 < h ? m + w : m;
      for (int x = 0; x < w; ++x) near[static_cast<std::size_t>(x)] = up[x] | m[x] | down[x];
    } else {
      for (int x = 0; x < w; ++x)
        near[static_cast<std::size_t>(x)] = (x > 0 ? m[x - 1] : 0) | m[x] | (x + 1 < w ? m[x + 1] : 0);
    }
    for (int x = 0; x < w; ++x)
      for (std::uint32_t b = near[static_cast<std::size_t>(x)]; b; b &= b - 1)
        ++counts[static_cast<std::size_t>(std::countr_zero(b))][static_cast<std::size_t>(bRows ? y : x)];
  }
  return counts;
}

// How far the line reaches along its band: from the first to the last
// stretch of a few pixels that the pen covers, or that strokes of other
// pens across it hide; when such stretches cover less than half of that
// (text of the pen in line with it), the longest stretch with small gaps
// bridged.
void Extent(const Labels& l, Line& line) {
  const int across = line.bHorizontal ? l.width : l.height;
  constexpr int kStretch = 3;
  const int gap = std::max(3, across / 20);
  auto at = [&](int i, int j) { return line.bHorizontal ? l.Index(j, i) : l.Index(i, j); };
  std::vector<std::uint8_t> on(static_cast<std::size_t>(across), 0);
  for (int j = 0; j < across; ++j) {
    bool bOn = false, bHidden = true;
    for (int i = line.first; i <= line.last && !bOn; ++i) {
      const std::size_t k = at(i, j);
      bOn = l.Is(k, line.pen);
      bHidden = bHidden && l.pen[k] >= 0 && l.pen[k] != line.pen;
    }
    on[static_cast<std::size_t>(j)] = bOn || bHidden;
  }
  int from = -1, to = -1, covered = 0;
  for (int j = 0, run = 0; j < across; ++j) {
    run = on[static_cast<std::size_t>(j)] ? run + 1 : 0;
    covered += on[static_cast<std::size_t>(j)];
    if (run == kStretch) {
      if (from < 0) from = j - kStretch + 1;
    }
    if (run >= kStretch) to = j;
  }
  if (from >= 0 && 2 * covered >= to - from + 1) {
    line.from = from, line.to = to;
    return;
  }
  int start = -1, lastOn = -1 - gap, best = -1;
  line.from = 0, line.to = -1;
  for (int j = 0; j < across; ++j) {
    if (!on[static_cast<std::size_t>(j)]) continue;
    if (j - lastOn > gap) start = j;
    lastOn = j;
    if (lastOn - start > best) best = lastOn - start, line.from = start, line.to = lastOn;
  }
}

// Whether a stretch of the line ends where a stroke of its pen goes on
// along it, climbing or falling away to one side: a curve's flat stretch
// that bends off the row. A line across it (a frame's corner) or a tick
// fills a column or two, not most of the columns that follow.
bool BendsOff(const Labels& l, const Line& line, const std::vector<Line>& lines) {
  const int n = line.bHorizontal ? l.height : l.width, across = line.bHorizontal ? l.width : l.height;
  const int look = std::max(8, across / 30);
  // Up and down only as far as half way to the next line of the pen.
  int up = 3 * look, down = 3 * look;
  for (const Line& o : lines) {
    if (o.bHorizontal != line.bHorizontal || o.pen != line.pen || &o == &line) continue;
    if (o.last < line.first) up = std::min(up, (line.first - o.last) / 2);
    if (o.first > line.last) down = std::min(down, (o.first - line.last) / 2);
  }
  auto at = [&](int i, int j) { return line.bHorizontal ? l.Index(j, i) : l.Index(i, j); };
  auto on = [&](int j) {
    for (int i = line.first; i <= line.last; ++i)
      if (l.Is(at(i, j), line.pen)) return true;
    return false;
  };
  auto any = [&](int j, int i0, int i1) {
    for (int i = std::max(0, i0); i <= std::min(n - 1, i1); ++i)
      if (l.Is(at(i, j), line.pen)) return true;
    return false;
  };
  // Columns j0, j0 + step, ... (look of them).
  auto bends = [&](int j0, int step) {
    int above = 0, below = 0;
    for (int k = 0; k < look; ++k) {
      const int j = j0 + k * step;
      if (j < 0 || j >= across) break;
      above += any(j, line.first - up, line.first - 2);
      below += any(j, line.last + 2, line.last + down);
    }
    return std::max(above, below) >= 0.6 * look && std::min(above, below) <= 0.2 * look;
  };
  for (int j = line.from; j <= line.to;) {
    if (!on(j)) {
      ++j;
      continue;
    }
    int e = j;
    while (e + 1 <= line.to && on(e + 1)) ++e;
    if (e - j >= 2 && (bends(j - 1, -1) || bends(e + 1, 1))) return true;
    j = e + 1;
  }
  return false;
}

// The pixels of the line along its band, column (row) by column, out of the
// strokes unless the pen's run there reaches beyond the band (a stroke
// crossing it).
void TakeOut(Labels& l, const Line& line) {
  const int n = line.bHorizontal ? l.height : l.width;
  auto at = [&](int i, int j) { return line.bHorizontal ? l.Index(j, i) : l.Index(i, j); };
  for (int j = line.from; j <= line.to; ++j) {
    int lo = line.first, hi = line.last;
    while (lo > 0 && l.Is(at(lo - 1, j), line.pen)) --lo;
    while (hi < n - 1 && l.Is(at(hi + 1, j), line.pen)) ++hi;
    if (lo < line.first - 1 || hi > line.last + 1) continue;  // a stroke across
    for (int i = std::max(0, line.first - 1); i <= std::min(n - 1, line.last + 1); ++i)
      if (l.pen[at(i, j)] == line.pen) l.pen[at(i, j)] = kOnLine;
  }
}

std::vector<Line> Bands(Labels& l, int nPens, bool bHorizontal) {
  const std::vector<std::vector<int>> counts = Counts(l, nPens, bHorizontal);
  const int n = bHorizontal ? l.height : l.width, across = bHorizontal ? l.width : l.height;
  const int thickest = std::max(4, n / 40);
  std::vector<Line> lines;
  for (int k = 0; k < nPens; ++k) {
    const std::vector<int>& c = counts[static_cast<std::size_t>(k)];
    for (int i = 0; i < n;) {
      if (c[static_cast<std::size_t>(i)] < kCover * across) {
        ++i;
        continue;
      }
      int j = i;
      while (j + 1 < n && c[static_cast<std::size_t>(j + 1)] >= kCover * across) ++j;
      // The window widens the band by a row each way, but at the picture's edges.
      int first = i == 0 ? 0 : i + 1, last = j == n - 1 ? j : j - 1;
      if (first > last) first = last = (i + j) / 2;
      Line line{bHorizontal, k, first, last, 0, 0};
      if (line.last - line.first + 1 <= thickest) lines.push_back(line);
      i = j + 1;
    }
  }
  return lines;
}

bool Near(int a, int b, int reach) { return std::abs(a - b) <= reach; }

// Whether lines spaced as the others of their direction and pen: three or
// more at nearly even steps.
bool Regular(const Line& line, const std::vector<Line>& lines) {
  std::vector<int> at;
  for (const Line& o : lines)
    if (o.bHorizontal == line.bHorizontal && o.pen == line.pen) at.push_back((o.first + o.last) / 2);
  if (at.size() < 3) return false;
  std::sort(at.begin(), at.end());
  std::vector<int> steps;
  for (std::size_t i = 1; i < at.size(); ++i) steps.push_back(at[i] - at[i - 1]);
  std::vector<int> sorted = steps;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  const int median = sorted[sorted.size() / 2];
  const int mine = (line.first + line.last) / 2;
  for (std::size_t i = 0; i < at.size(); ++i)
    if (at[i] == mine) {
      // A step either side that is a whole number of median steps (minor
      // lines left out, or a major line among minor ones).
      for (std::size_t s : {i, i + 1}) {
        if (s == 0 || s > steps.size()) continue;
        const double q = static_cast<double>(steps[s - 1]) / std::max(1, median);
        if (q > 0.5 && std::abs(q - std::round(q)) < 0.2) return true;
      }
    }
  return false;
}

}  // namespace

std::vector<Line> FindLines(Labels& labels, int nPens) {
  std::vector<Line> lines = Bands(labels, nPens, true);
  std::vector<Line> down = Bands(labels, nPens, false);
  lines.insert(lines.end(), down.begin(), down.end());
  int longest[2] = {0, 0};
  for (Line& line : lines) Extent(labels, line);
  lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const Line& l) {
                return l.to - l.from < kReach * (l.bHorizontal ? labels.width : labels.height);
              }), lines.end());
  for (const Line& line : lines) longest[line.bHorizontal] = std::max(longest[line.bHorizontal], line.to - line.from);
  // Frames, axes and grid lines reach across the plot, each about as far as
  // the longest; a flat stretch of a curve reaches less far, and alone it is
  // a line only when it crosses most of the picture.
  std::vector<Line> kept;
  for (const Line& line : lines) {
    if (BendsOff(labels, line, lines)) continue;
    const int span = line.to - line.from, across = line.bHorizontal ? labels.width : labels.height;
    const bool bAlone = std::count_if(lines.begin(), lines.end(), [&](const Line& o) { return o.bHorizontal == line.bHorizontal; }) == 1;
    if (span >= kLong * longest[line.bHorizontal] && (!bAlone || span >= kAlone * across)) kept.push_back(line);
  }
  for (const Line& line : kept) TakeOut(labels, line);
  return kept;
}

Frame FindFrame(const std::vector<Line>& lines, int width, int height) {
  Frame f;
  f.plot = {0, 0, width, height};
  const int reach = std::max(3, std::max(width, height) / 50);
  // The bottom-left corner of axes: a vertical line ending on a horizontal
  // line's left end; the largest such pair.
  const Line* left = nullptr;
  const Line* bottom = nullptr;
  long best = 0;
  for (const Line& v : lines) {
    if (v.bHorizontal) continue;
    for (const Line& h : lines) {
      if (!h.bHorizontal || !Near(v.to, h.first, reach) || !Near(h.from, v.first, reach)) continue;
      const long area = static_cast<long>(h.to - v.last) * (h.first - v.from);
      if (area > best) best = area, left = &v, bottom = &h;
    }
  }
  std::vector<const Line*> used;
  if (left) {
    used = {left, bottom};
    int top = left->from, right = bottom->to;
    // A box: a top line from the vertical's top end, a right line down to
    // the bottom line's right end.
    const Line* boxTop = nullptr;
    const Line* boxRight = nullptr;
    for (const Line& h : lines)
      if (h.bHorizontal && Near(h.last, left->from, reach) && Near(h.from, left->first, reach)) boxTop = &h;
    for (const Line& v : lines)
      if (!v.bHorizontal && Near(v.first, bottom->to, reach) && Near(v.to, bottom->first, reach)) boxRight = &v;
    if (boxTop && boxRight) {
      top = boxTop->last + 1, right = boxRight->first;
      used.push_back(boxTop), used.push_back(boxRight);
      f.nFrame = 4;
    } else {
      f.nAxes = 2;
    }
    const int x0 = left->last + 1, y1 = bottom->first;
    if (right - x0 >= 2 && y1 - top >= 2) f.plot = {x0, top, right - x0, y1 - top};
    else used.clear(), f.nFrame = f.nAxes = 0;
  }
  for (const Line& l : lines) {
    if (std::find(used.begin(), used.end(), &l) != used.end()) continue;
    if (Regular(l, lines)) ++f.nGrid;
    else ++f.nLines;
  }
  return f;
}

}  // namespace curves
