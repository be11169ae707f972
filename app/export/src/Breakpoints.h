// Internal to the exports: the simplifier by the indices of the values it
// keeps, so that the text formats can give times and durations as whole
// multiples of the step.
#pragma once

#include <cstddef>
#include <vector>

namespace exports {

// The values that the segments pass straight through, and for each the
// interval (lo <= at <= hi) that the segments must pass through there; and
// the indices that must be breakpoints.
struct Tolerance {
  std::vector<double> at, lo, hi;
  std::vector<std::size_t> through;
};

// The first and the last index and those between such that the straight
// segments through them pass within every interval; t holds at least one
// value.
std::vector<std::size_t> BreakpointIndices(const Tolerance& t);
// The same with every interval the value plus and minus e.
std::vector<std::size_t> BreakpointIndices(const std::vector<double>& values, double e);

// The smallest error in [0, eHigh] (found by halving) whose tolerance gives at
// most nSegments (>= 1) segments, and its indices; tolerance(eHigh) must
// give one segment.
template <class ToleranceAt>
std::vector<std::size_t> FewestErrorFor(int nSegments, double eHigh, ToleranceAt tolerance) {
  std::vector<std::size_t> best = BreakpointIndices(tolerance(eHigh));
  const std::size_t nWanted = std::size_t(nSegments) + 1;  // breakpoints
  double eLow = 0.0;
  {
    std::vector<std::size_t> exact = BreakpointIndices(tolerance(0.0));
    if (exact.size() <= nWanted) return exact;
  }
  for (int round = 0; round < 64 && eLow < eHigh; ++round) {
    const double e = eLow + (eHigh - eLow) / 2;
    if (e <= eLow || e >= eHigh) break;
    std::vector<std::size_t> at = BreakpointIndices(tolerance(e));
    if (at.size() <= nWanted) {
      eHigh = e;
      best = std::move(at);
    } else {
      eLow = e;
    }
  }
  return best;
}

// At most nSegments (>= 1) segments, the error as low as found.
std::vector<std::size_t> SegmentIndices(const std::vector<double>& values, int nSegments);

}  // namespace exports
