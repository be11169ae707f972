#include "curves/CutEnds.h"

#include <algorithm>
#include <cassert>

namespace curves {

namespace {

// Columns each side a cut column's run is measured against: a stroke
// bending over a peak shortens its runs over more columns than that.
constexpr int kNear = 2;
// A run shorter than this share of the longest near it is cut; across a
// stroke running flat, runs differ by a row.
constexpr double kCut = 0.7;

}  // namespace

void ClearCutEnds(const std::vector<int>& lengths, std::vector<double>& values) {
  assert(lengths.size() == values.size());
  const int n = static_cast<int>(lengths.size());
  for (int i = 0; i < n; ++i) {
    int longest = 0;
    for (int k = std::max(0, i - kNear); k <= std::min(n - 1, i + kNear); ++k)
      longest = std::max(longest, lengths[static_cast<std::size_t>(k)]);
    if (lengths[static_cast<std::size_t>(i)] < kCut * longest) values[static_cast<std::size_t>(i)] = 0.0;
  }
}

}  // namespace curves
