// The centre line of a wide stroke: peaks, troughs and the ridge.
#include "trace/Ridge.h"

#include <algorithm>

namespace trace {

namespace {

// Strokes this wide and narrower are their runs' coverage-weighted centres.
constexpr int kNarrow = 6;

// Rates each row by its distance to the nearest edge, up, down or sideways, and averages the rows
// that share the largest. For rows 10 to 16 with 3 across throughout, the distances are 1, 2, 3,
// 3, 3, 2, 1, so the result is 13.
double Ridge(const Run& run) {
  int best = 0;
  double sum = 0;
  int n = 0;
  for (int y = run.first; y <= run.last; ++y) {
    const std::size_t i = static_cast<std::size_t>(y - run.first);
    // A row with no entry in across counts as 0; if no row gets above 0, the run's own centre is
    // returned.
    const int side = i < run.across.size() ? run.across[i] : 0;
    const int d = std::min({y - run.first + 1, run.last - y + 1, side});
    if (d > best) best = d, sum = 0, n = 0;
    if (d == best) sum += y, ++n;
  }
  return n > 0 && best > 0 ? sum / n : run.centre;
}

}  // namespace

std::vector<double> StrokeCentres(const ColumnRuns& runs, const std::vector<int>& chosen) {
  const int width = runs.Width();
  std::vector<double> centre(static_cast<std::size_t>(width), 0.0);
  std::vector<int> lengths;
  auto run = [&](int x) -> const Run& {
    return runs.Column(x)[static_cast<std::size_t>(chosen[static_cast<std::size_t>(x)])];
  };
  for (int x = 0; x < width; ++x)
    if (chosen[static_cast<std::size_t>(x)] >= 0) {
      lengths.push_back(run(x).last - run(x).first + 1);
      centre[static_cast<std::size_t>(x)] = run(x).centre;
    }
  if (lengths.empty()) return centre;
  // The stroke's width: where it runs flat, the shortest runs.
  const auto at = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 5);
  // The element at a fifth of the sorted order, the third smallest of ten; lengths no longer
  // follow the columns afterwards.
  std::nth_element(lengths.begin(), at, lengths.end());
  const int stroke = *at;
  if (stroke <= kNarrow) return centre;

  const int half = stroke / 2;
  for (int x = 0; x < width; ++x) {
    if (chosen[static_cast<std::size_t>(x)] < 0) continue;
    const Run& r = run(x);
    bool bPeak = true, bTrough = true;
    for (int k = std::max(0, x - half); k <= std::min(width - 1, x + half); ++k) {
      if (chosen[static_cast<std::size_t>(k)] < 0) continue;
      // Rows count downwards, and ties pass, so a level stretch is both peak and trough and takes
      // the run's middle.
      bPeak = bPeak && run(k).first >= r.first;
      bTrough = bTrough && run(k).last <= r.last;
    }
    double& c = centre[static_cast<std::size_t>(x)];
    if (bPeak && bTrough) c = 0.5 * (r.first + r.last);
    else if (bPeak) c = r.first + 0.5 * (stroke - 1);
    else if (bTrough) c = r.last - 0.5 * (stroke - 1);
    else c = Ridge(r);
  }
  return centre;
}

}  // namespace trace
