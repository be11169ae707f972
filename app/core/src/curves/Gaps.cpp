/*
 * Rewrites a row of column values in place, taking 0 as a missing value. Filling and extending
 * both lean on Slope, which reads up to three unbroken neighbours, and clamp what they write.
 * Joining markers instead collects the centres first, then rebuilds the whole row from them.
 */
#include "curves/Gaps.h"

#include <algorithm>

namespace curves {

namespace {

// Columns each side that give the curve's slope at a gap's end.
constexpr int kSlopeColumns = 3;

// The slope at anchor a looking away from the gap (dir -1: leftwards),
// from the anchors next to it; 0 when it has none.
double Slope(const double* v, int n, int a, int dir) {
  int k = 0;
  while (k < kSlopeColumns && a + dir * (k + 1) >= 0 && a + dir * (k + 1) < n && v[a + dir * (k + 1)] != 0.0) ++k;
  // Dividing by -dir * k gives a left-to-right slope on either side: 10 at a with 4 three columns
  // left, or 16 three right, gives 2.
  return k == 0 ? 0.0 : (v[a] - v[a + dir * k]) / (-dir * k);
}

}  // namespace

void FillAlongCurve(std::vector<double>& values, double lowest, double highest) {
  const int n = static_cast<int>(values.size());
  double* v = values.data();
  int a = -1;
  for (int i = 0; i < n; ++i) {
    if (v[i] == 0.0) continue;
    if (a >= 0 && i > a + 1) {
      const double h = i - a, ma = Slope(v, n, a, -1), mb = Slope(v, n, i, 1);
      for (int x = a + 1; x < i; ++x) {
        const double t = (x - a) / h, t2 = t * t, t3 = t2 * t;
        // Slopes are scaled by h because t runs from 0 to 1. Ends of 4 four columns apart, with
        // slopes 2 and -2, give 6 midway.
        v[x] = std::clamp((2 * t3 - 3 * t2 + 1) * v[a] + (t3 - 2 * t2 + t) * h * ma + (-2 * t3 + 3 * t2) * v[i] +
                              (t3 - t2) * h * mb,
                          lowest, highest);
      }
    }
    a = i;
  }
}

void ExtendAlongCurve(std::vector<double>& values, double lowest, double highest) {
  const int n = static_cast<int>(values.size());
  double* v = values.data();
  int a = 0, b = n - 1;
  while (a < n && v[a] == 0.0) ++a;
  while (b > a && v[b] == 0.0) --b;
  // With no value at all, a equals n and must not be read.
  if (a >= n) return;
  const double ma = Slope(v, n, a, 1), mb = Slope(v, n, b, -1);
  for (int x = 0; x < a; ++x) v[x] = std::clamp(v[a] + ma * (x - a), lowest, highest);
  for (int x = b + 1; x < n; ++x) v[x] = std::clamp(v[b] + mb * (x - b), lowest, highest);
}

void JoinMarkers(std::vector<double>& values) {
  const int n = static_cast<int>(values.size());
  std::vector<std::pair<int, double>> centres;
  for (int i = 0; i < n;) {
    if (values[static_cast<std::size_t>(i)] == 0.0) {
      ++i;
      continue;
    }
    int j = i;
    double sum = 0;
    for (; j < n && values[static_cast<std::size_t>(j)] != 0.0; ++j) sum += values[static_cast<std::size_t>(j)];
    centres.push_back({(i + j - 1) / 2, sum / (j - i)});
    i = j;
  }
  // Columns outside the first and last centres stay 0, which TrimToCentres cuts off.
  std::fill(values.begin(), values.end(), 0.0);
  for (std::size_t k = 0; k < centres.size(); ++k) {
    values[static_cast<std::size_t>(centres[k].first)] = centres[k].second;
    if (k + 1 == centres.size()) break;
    const auto [a, va] = centres[k];
    const auto [b, vb] = centres[k + 1];
    for (int x = a + 1; x < b; ++x) values[static_cast<std::size_t>(x)] = va + (vb - va) * (x - a) / (b - a);
  }
}

}  // namespace curves
