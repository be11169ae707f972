// The fewest straight segments, with their ends on values, that keep every
// value within e of them: a shortest path over all the segments that are
// allowed (dynamic programming). The yardstick for the breakpoint simplifier.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

// The same where the segments must pass within [lo[k], hi[k]] at value k
// (lo[k] <= v[k] <= hi[k]).
inline int OptimalSegmentsWithin(const std::vector<double>& v, const std::vector<double>& lo,
                                 const std::vector<double>& hi) {
  const std::size_t n = v.size();
  if (n < 2) return 0;
  const int kNone = std::numeric_limits<int>::max();
  std::vector<int> fewest(n, kNone);
  fewest[0] = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (fewest[i] == kNone) continue;
    // The slopes from value i that pass within the intervals of every value so far.
    double sLo = -std::numeric_limits<double>::infinity();
    double sHi = std::numeric_limits<double>::infinity();
    for (std::size_t j = i + 1; j < n && sLo <= sHi; ++j) {
      const double d = double(j - i);
      const double slope = (v[j] - v[i]) / d;
      if (slope >= sLo && slope <= sHi) fewest[j] = std::min(fewest[j], fewest[i] + 1);
      sLo = std::max(sLo, (lo[j] - v[i]) / d);
      sHi = std::min(sHi, (hi[j] - v[i]) / d);
    }
  }
  return fewest[n - 1];
}

inline int OptimalSegments(const std::vector<double>& v, double e) {
  std::vector<double> lo(v), hi(v);
  for (std::size_t k = 0; k < v.size(); ++k) {
    lo[k] -= e;
    hi[k] += e;
  }
  return OptimalSegmentsWithin(v, lo, hi);
}

// Envelopes of the shapes people draw, n values each: attack-decay in power
// ratios, a sine, a noisy random walk, steps, a saw.
inline std::vector<std::vector<double>> DrawnEnvelopes(std::size_t n) {
  std::vector<std::vector<double>> all(5, std::vector<double>(n));
  unsigned state = 12345;
  auto noise = [&] {
    state = state * 1103515245u + 12345u;
    return double((state >> 8) & 0xFFFF) / 65535.0 - 0.5;
  };
  double walk = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    const double x = double(k) / double(n - 1);
    all[0][k] = x < 0.1 ? std::pow(10.0, 6 * x / 0.1) : std::pow(10.0, 6 * (1 - (x - 0.1) / 0.9));
    all[1][k] = std::sin(2 * 3.141592653589793 * 3 * x) * 100.0;
    walk += noise();
    all[2][k] = walk;
    all[3][k] = std::floor(x * 8) * 10.0;
    all[4][k] = std::fmod(x * 5, 1.0) * 50.0;
  }
  return all;
}
