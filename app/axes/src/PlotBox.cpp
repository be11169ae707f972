#include "PlotBox.h"

#include <algorithm>
#include <vector>

namespace axes {

namespace {

// Lighter than this is paper: a tinted plot area and light grid lines count.
constexpr std::uint8_t kMark = 245;
// A line reaches across this share of the picture.
constexpr double kLong = 0.3;
// A drawn line may waver by this many pixels and gaps this long are bridged.
constexpr int kWaver = 1;
constexpr int kGap = 2;

// For each row (bRows) or column: the longest run of marks within kWaver of
// it, and how many marks lie on it itself.
void Runs(const Grey& g, bool bRows, std::vector<int>& longest, std::vector<int>& count) {
  const int n = bRows ? g.height : g.width, across = bRows ? g.width : g.height;
  longest.assign(static_cast<std::size_t>(n), 0);
  count.assign(static_cast<std::size_t>(n), 0);
  auto mark = [&](int i, int j) { return (bRows ? g.At(j, i) : g.At(i, j)) < kMark; };
  for (int i = 0; i < n; ++i) {
    int run = 0, gap = kGap + 1, best = 0, own = 0;
    for (int j = 0; j < across; ++j) {
      bool bOn = false;
      for (int k = std::max(0, i - kWaver); k <= std::min(n - 1, i + kWaver) && !bOn; ++k) bOn = mark(k, j);
      own += mark(i, j);
      if (bOn) {
        run = gap <= kGap ? run + gap + 1 : 1;
        gap = 0;
        best = std::max(best, run);
      } else {
        ++gap;
      }
    }
    longest[static_cast<std::size_t>(i)] = best;
    count[static_cast<std::size_t>(i)] = own;
  }
}

// The first (bFirst) or last line: the outermost row whose runs reach far
// enough, then the one of most marks beside it (the line itself, not the
// rows of its waver).
std::optional<int> Edge(const Grey& g, bool bRows, bool bFirst) {
  std::vector<int> longest, count;
  Runs(g, bRows, longest, count);
  const int n = static_cast<int>(longest.size());
  const double need = kLong * (bRows ? g.width : g.height);
  for (int k = 0; k < n; ++k) {
    const int i = bFirst ? k : n - 1 - k;
    if (longest[static_cast<std::size_t>(i)] < need) continue;
    int best = i;
    for (int d = 1; d <= 2 * kWaver; ++d) {
      const int j = bFirst ? i + d : i - d;
      if (j >= 0 && j < n && count[static_cast<std::size_t>(j)] > count[static_cast<std::size_t>(best)]) best = j;
    }
    return best;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Box> FindPlotBox(const Grey& g) {
  const auto top = Edge(g, true, true), bottom = Edge(g, true, false);
  const auto left = Edge(g, false, true), right = Edge(g, false, false);
  if (!top || !left || *bottom <= *top || *right <= *left) return std::nullopt;
  return Box{*left, *top, *right, *bottom};
}

}  // namespace axes
