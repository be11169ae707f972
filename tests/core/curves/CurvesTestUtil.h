// What the curve finder's tests share: finding the curves of a drawing and
// tracing one, its values as picture rows.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "DrawTestUtil.h"
#include "core/Colour.h"
#include "core/Curves.h"

namespace curves_test {

using drawing::Drawing;

inline curves::Found Find(const Drawing& d) { return curves::FindCurves(d.Bitmap()); }

// A traced curve: the picture row of its centre at each column from origin.
struct Traced {
  int origin = 0;
  std::vector<double> rows;
  double At(int x) const { return rows[static_cast<std::size_t>(x - origin)]; }
  bool Has(int x) const { return x >= origin && x < origin + static_cast<int>(rows.size()); }
};

inline Traced Trace(const Drawing& d, const curves::Found& found, std::size_t index) {
  const trace::TraceResult r = curves::TraceFound(d.Bitmap(), found, index);
  Traced t;
  t.origin = r.iOrigin;
  const int bottom = r.region.y + r.region.height;
  for (int i = 0; i < r.trace.GetSize(); ++i) t.rows.push_back(bottom - r.trace[i]);
  return t;
}

// The share of columns x0 .. x1 where t lies within tolerance of row(x).
inline double Right(const Traced& t, const std::function<double(double)>& row, int x0, int x1, double tolerance = 1.5) {
  int n = 0;
  for (int x = x0; x <= x1; ++x) n += t.Has(x) && std::abs(t.At(x) - row(x)) <= tolerance;
  return static_cast<double>(n) / (x1 - x0 + 1);
}

}  // namespace curves_test
