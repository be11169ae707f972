// Straight segments through some of the values: from each breakpoint the
// segment reaches the farthest value it can while it passes through the
// interval of every value on the way. The slopes that do so for the values
// passed so far form one interval (the cone); a value ends a segment when its
// own slope lies in the cone, and the search stops when the cone is empty.
// One pass for smooth curves, near the fewest segments.
#include "Breakpoints.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "export/Export.h"

namespace exports {

namespace {

// The values that a segment from value i can end at, in order: the slope to
// each lies within the intervals of all the values before it.
void Ends(const Tolerance& t, std::size_t i, std::size_t last, std::vector<std::size_t>& ends) {
  ends.clear();
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  for (std::size_t j = i + 1; j <= last; ++j) {
    const double r = 1.0 / double(j - i);
    const double s = (t.at[j] - t.at[i]) * r;
    if (s >= lo && s <= hi) ends.push_back(j);
    lo = std::max(lo, (t.lo[j] - t.at[i]) * r);
    hi = std::min(hi, (t.hi[j] - t.at[i]) * r);
    if (lo > hi) break;
  }
  if (ends.empty()) ends.push_back(i + 1);  // the next value: no value between
}

// The end of the segment from value i, up to value last: of the farthest few
// ends, the one whose own segment reaches farthest (last at once when it is
// an end). Looking one segment ahead keeps a noisy curve from ending
// segments on its outliers, where the next segment has little room.
std::size_t Next(const Tolerance& t, std::size_t i, std::size_t last,
                 std::vector<std::size_t>& ends, std::vector<std::size_t>& further) {
  Ends(t, i, last, ends);
  if (ends.back() == last) return last;
  constexpr std::size_t kLookedAt = 8;
  std::size_t best = ends.back(), bestReach = 0;
  for (std::size_t c = ends.size(); c-- > 0 && ends.size() - c <= kLookedAt;) {
    Ends(t, ends[c], last, further);
    if (further.back() > bestReach) {
      bestReach = further.back();
      best = ends[c];
    }
  }
  return best;
}

}  // namespace

std::vector<std::size_t> BreakpointIndices(const Tolerance& given) {
  const std::size_t n = given.at.size();
  std::vector<std::size_t> at{0};
  if (n < 2) return at;
  // Each interval a little narrower, so that a reader's own interpolation,
  // rounded differently, still passes through it: Csound's expseg multiplies
  // its way along a segment, a relative error growing with its samples.
  double dScale = 0.0;
  for (const double x : given.at) dScale = std::max(dScale, std::fabs(x));
  const double dMargin = 16 * DBL_EPSILON * dScale;
  constexpr double kKept = 1.0 - 1e-9;
  Tolerance t{given.at, given.lo, given.hi, {}};
  for (std::size_t k = 0; k < n; ++k) {
    const double x = t.at[k];
    t.lo[k] = std::min(x, x - (x - t.lo[k]) * kKept + dMargin);
    t.hi[k] = std::max(x, x + (t.hi[k] - x) * kKept - dMargin);
  }
  std::vector<std::size_t> stops = given.through;
  stops.push_back(n - 1);
  std::sort(stops.begin(), stops.end());
  std::vector<std::size_t> ends, further;
  for (std::size_t i = 0, s = 0; i + 1 < n;) {
    while (stops[s] <= i) ++s;
    i = Next(t, i, stops[s], ends, further);
    at.push_back(i);
  }
  return at;
}

std::vector<std::size_t> BreakpointIndices(const std::vector<double>& values, double e) {
  Tolerance t{values, values, values, {}};
  for (std::size_t k = 0; k < values.size(); ++k) {
    t.lo[k] -= e;
    t.hi[k] += e;
  }
  return BreakpointIndices(t);
}

std::vector<std::size_t> SegmentIndices(const std::vector<double>& values, int nSegments) {
  // The error of the full range always gives one segment.
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  return FewestErrorFor(nSegments, *hi - *lo, [&](double e) {
    Tolerance t{values, values, values, {}};
    for (std::size_t k = 0; k < values.size(); ++k) {
      t.lo[k] -= e;
      t.hi[k] += e;
    }
    return t;
  });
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
