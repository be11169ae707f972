// Straight segments through some of the values: from each breakpoint the
// segment reaches the farthest value it can while every value it passes stays
// within the error. The slopes that keep the values passed so far within the
// error form one interval (the cone); a value ends a segment when its own
// slope lies in the cone, and the search stops when the cone is empty. One
// pass for smooth curves, near the fewest segments.
#include "Breakpoints.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "export/Export.h"

namespace exports {

namespace {

// The index of the farthest value that a segment from value i can end at.
std::size_t Reach(const double* v, std::size_t n, std::size_t i, double e) {
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  std::size_t best = i + 1;
  for (std::size_t j = i + 1; j < n; ++j) {
    const double d = double(j - i);
    const double rise = v[j] - v[i];
    const double s = rise / d;
    if (s >= lo && s <= hi) best = j;
    lo = std::max(lo, (rise - e) / d);
    hi = std::min(hi, (rise + e) / d);
    if (lo > hi) break;
  }
  return best;
}

}  // namespace

std::vector<std::size_t> BreakpointIndices(const std::vector<double>& values, double e) {
  const std::size_t n = values.size();
  std::vector<std::size_t> at{0};
  if (n < 2) return at;
  // A little less than e, so that a reader's own interpolation, rounded
  // differently, still finds every value within e.
  double dScale = 0.0;
  for (const double x : values) dScale = std::max(dScale, std::fabs(x));
  const double eInside = std::max(0.0, e - 16 * DBL_EPSILON * dScale);
  for (std::size_t i = 0; i + 1 < n;) {
    i = Reach(values.data(), n, i, eInside);
    at.push_back(i);
  }
  return at;
}

std::vector<std::size_t> SegmentIndices(const std::vector<double>& values, int nSegments) {
  const std::size_t nWanted = std::size_t(nSegments) + 1;  // breakpoints
  if (nWanted >= values.size()) return BreakpointIndices(values, 0.0);
  // The error of the full range always gives one segment; halve the interval
  // of errors until it is as narrow as doubles allow.
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  double eLow = 0.0, eHigh = *hi - *lo;
  std::vector<std::size_t> best = BreakpointIndices(values, eHigh);
  for (int round = 0; round < 64 && eLow < eHigh; ++round) {
    const double e = eLow + (eHigh - eLow) / 2;
    if (e <= eLow || e >= eHigh) break;
    std::vector<std::size_t> at = BreakpointIndices(values, e);
    if (at.size() <= nWanted) {
      eHigh = e;
      best = std::move(at);
    } else {
      eLow = e;
    }
  }
  return best;
}

namespace {

std::vector<Breakpoint> PointsAt(const Series& s, const std::vector<std::size_t>& at) {
  std::vector<Breakpoint> points;
  points.reserve(at.size());
  for (const std::size_t k : at) points.push_back({s.dOrigin + double(k) * s.dStep, s.values[k]});
  return points;
}

}  // namespace

std::vector<Breakpoint> Simplify(const Series& s, double dMaxError) {
  if (s.values.empty()) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "an envelope of no values has no breakpoints");
  if (!(dMaxError >= 0.0)) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the largest error must not be below 0");
  return PointsAt(s, BreakpointIndices(s.values, dMaxError));
}

std::vector<Breakpoint> SimplifyToSegments(const Series& s, int nSegments) {
  if (s.values.empty()) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "an envelope of no values has no breakpoints");
  if (nSegments < 1) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the number of segments must be at least 1");
  return PointsAt(s, SegmentIndices(s.values, nSegments));
}

}  // namespace exports
