#include "TickMark.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace axes {

namespace {

// Darker than this is a tick or a grid line (light grid lines too).
constexpr int kMark = 235;
constexpr double kTickShare = 0.3, kGridShare = 0.9;
// A tick drawn inward, into the plot, is at least this many pixels long and
// a third of its label's height (the digits of a 13 point label are about 9
// points high, a tick 3.5): shorter ink across the axis is something else.
constexpr int kInward = 3;

int InwardDepth(int labelHeight) { return std::max(kInward, labelHeight / 3); }

// In the strip [from, to] along the label (across the axis: [near, far]),
// the middle of the one narrow line running across the strip near the
// label's middle, weighted by darkness, and covering share of the strip's
// depth (a tick mark fills part of the gap between the label and the axis, a
// grid line all of its strip). at(i, j): the grey at position i
// along the axis, j across it.
template <class At>
std::optional<double> LineIn(At at, int from, int to, int near, int far, double middle, double share) {
  const int depth = far - near + 1;
  if (depth < 2 || to < from) return std::nullopt;
  // Depths where the strip is dark along nearly all of it are the axis line
  // itself (a thick one reaches into the strip), not the tick.
  std::vector<char> along(static_cast<std::size_t>(depth), 0);
  int nAlong = 0;
  for (int j = near; j <= far; ++j) {
    int dark = 0;
    for (int i = from; i <= to; ++i) dark += at(i, j) < kMark;
    if (10 * dark >= 9 * (to - from + 1)) along[static_cast<std::size_t>(j - near)] = 1, ++nAlong;
  }
  if (depth - nAlong < 2) return std::nullopt;
  std::vector<double> weight(static_cast<std::size_t>(to - from + 1), 0.0);
  std::vector<int> count(weight.size(), 0);
  for (int i = from; i <= to; ++i)
    for (int j = near; j <= far; ++j) {
      if (along[static_cast<std::size_t>(j - near)]) continue;
      const int v = at(i, j);
      if (v >= kMark) continue;
      weight[static_cast<std::size_t>(i - from)] += 255 - v;
      ++count[static_cast<std::size_t>(i - from)];
    }
  // Positions the line covers that share of the strip's depth at.
  const int need = std::max(2, static_cast<int>(std::ceil(share * (depth - nAlong))));
  std::optional<double> best;
  for (int i = from; i <= to;) {
    if (count[static_cast<std::size_t>(i - from)] < need) {
      ++i;
      continue;
    }
    int e = i;
    while (e + 1 <= to && count[static_cast<std::size_t>(e + 1 - from)] >= need) ++e;
    // Its edges' lighter pixels count too.
    const int a = std::max(from, i - 1), b = std::min(to, e + 1);
    double sw = 0, swi = 0;
    for (int k = a; k <= b; ++k) sw += weight[static_cast<std::size_t>(k - from)], swi += k * weight[static_cast<std::size_t>(k - from)];
    const double centre = swi / sw;
    const bool bNarrow = e - i + 1 <= std::max(3, (to - from + 1) * 2 / 5);
    if (bNarrow && (!best || std::abs(centre - middle) < std::abs(*best - middle))) best = centre;
    i = e + 1;
  }
  if (best && std::abs(*best - middle) > 0.3 * (to - from + 1) + 1) return std::nullopt;
  return best;
}

}  // namespace

std::optional<double> XTickAt(const Grey& g, const Box& label, const Box& plot) {
  auto at = [&](int x, int y) { return static_cast<int>(g.At(x, y)); };
  const double middle = label.CentreX();
  const int from = std::max(0, label.left), to = std::min(g.width - 1, label.right);
  // A tick mark below the axis, else a grid line above it.
  if (auto t = LineIn(at, from, to, plot.bottom + 2, label.top - 2, middle, kTickShare)) return *t;
  const int depth = std::max(3, std::min(12, (plot.bottom - plot.top) / 20));
  if (auto t = LineIn(at, from, to, std::max(0, plot.bottom - 1 - depth), plot.bottom - 2, middle, kGridShare)) return *t;
  // A tick drawn inward, just above the axis.
  return LineIn(at, from, to, std::max(0, plot.bottom - 1 - InwardDepth(label.Height())), plot.bottom - 2, middle,
                kGridShare);
}

std::optional<double> YTickAt(const Grey& g, const Box& label, const Box& plot) {
  auto at = [&](int y, int x) { return static_cast<int>(g.At(x, y)); };
  const double middle = label.CentreY();
  const int from = std::max(0, label.top), to = std::min(g.height - 1, label.bottom);
  if (auto t = LineIn(at, from, to, label.right + 2, plot.left - 2, middle, kTickShare)) return *t;
  const int depth = std::max(3, std::min(12, (plot.right - plot.left) / 20));
  if (auto t = LineIn(at, from, to, plot.left + 2, std::min(g.width - 1, plot.left + 1 + depth), middle, kGridShare))
    return *t;
  // A tick drawn inward, just right of the axis.
  return LineIn(at, from, to, plot.left + 2, std::min(g.width - 1, plot.left + 1 + InwardDepth(label.Height())), middle,
                kGridShare);
}

}  // namespace axes
