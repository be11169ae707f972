#include "PlotBox.h"

#include <algorithm>
#include <vector>

namespace axes {

namespace {

// Lighter than this is paper: a tinted plot area and light grid lines count.
constexpr std::uint8_t kMark = 245;
// A line reaches across this share of the picture, and this share of the
// longest one way (a turned title, a column of labels, is shorter than the
// plot's sides).
constexpr double kLong = 0.3;
constexpr double kNearLongest = 0.8;
// A drawn line may waver by this many pixels, and gaps of this share of
// the picture (white grid lines across a tinted plot area), at least
// kGap pixels, are bridged.
constexpr int kWaver = 1;
constexpr int kGap = 2;
constexpr double kGapShare = 1.0 / 150;

struct Run {
  int length = 0, from = 0, to = -1;
};

// For each row (bRows) or column: the longest run of marks within kWaver of
// it, and how many marks lie on it itself.
void Runs(const Grey& g, bool bRows, std::vector<Run>& longest, std::vector<int>& count) {
  const int n = bRows ? g.height : g.width, across = bRows ? g.width : g.height;
  longest.assign(static_cast<std::size_t>(n), Run{});
  count.assign(static_cast<std::size_t>(n), 0);
  auto mark = [&](int i, int j) { return (bRows ? g.At(j, i) : g.At(i, j)) < kMark; };
  for (int i = 0; i < n; ++i) {
    const int bridged = std::max(kGap, static_cast<int>(kGapShare * across));
    int run = 0, gap = bridged + 1, own = 0;
    Run& best = longest[static_cast<std::size_t>(i)];
    for (int j = 0; j < across; ++j) {
      bool bOn = false;
      for (int k = std::max(0, i - kWaver); k <= std::min(n - 1, i + kWaver) && !bOn; ++k) bOn = mark(k, j);
      own += mark(i, j);
      if (bOn) {
        run = gap <= bridged ? run + gap + 1 : 1;
        gap = 0;
        if (run > best.length) best = Run{run, j - run + 1, j};
      } else {
        ++gap;
      }
    }
    count[static_cast<std::size_t>(i)] = own;
  }
}

// The lines one way: the first and last rows (columns) whose runs reach far
// enough, each moved to the one of most marks beside it (the line itself,
// not the rows of its waver), and how far their runs reach.
struct Lines {
  int first = 0, last = 0;
  int from = 0, to = 0;  // the runs' extent across
};

std::optional<Lines> FindLines(const Grey& g, bool bRows) {
  std::vector<Run> longest;
  std::vector<int> count;
  Runs(g, bRows, longest, count);
  const int n = static_cast<int>(longest.size());
  int longestRun = 0;
  for (const Run& r : longest) longestRun = std::max(longestRun, r.length);
  const double need = std::max(kLong * (bRows ? g.width : g.height), kNearLongest * longestRun);
  auto settle = [&](int i, int step) {
    int best = i;
    for (int d = 1; d <= 2 * kWaver; ++d) {
      const int j = i + d * step;
      if (j >= 0 && j < n && count[static_cast<std::size_t>(j)] > count[static_cast<std::size_t>(best)]) best = j;
    }
    return best;
  };
  std::optional<Lines> lines;
  for (int i = 0; i < n; ++i) {
    const Run& r = longest[static_cast<std::size_t>(i)];
    if (r.length < need) continue;
    if (!lines) lines = Lines{settle(i, 1), i, r.from, r.to};
    lines->last = i;
    lines->from = std::min(lines->from, r.from), lines->to = std::max(lines->to, r.to);
  }
  if (lines) lines->last = settle(lines->last, -1);
  return lines;
}

}  // namespace

std::optional<Box> FindPlotBox(const Grey& g) {
  const std::optional<Lines> rows = FindLines(g, true), columns = FindLines(g, false);
  if (!rows && !columns) return std::nullopt;
  // Without lines one way (axes of an L, grid lines of one direction, no
  // axis line drawn), the box's sides there are the ends of the others.
  Box b;
  b.top = rows ? rows->first : columns->from;
  b.bottom = rows ? rows->last : columns->to;
  b.left = columns ? columns->first : rows->from;
  b.right = columns ? columns->last : rows->to;
  // Axes of an L: the top is the y axis's top end, the right the x axis's
  // right end.
  if (rows && columns) b.top = std::min(b.top, columns->from), b.right = std::max(b.right, rows->to);
  if (b.bottom - b.top < 2 || b.right - b.left < 2) return std::nullopt;
  return b;
}

}  // namespace axes
