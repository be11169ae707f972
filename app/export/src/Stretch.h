// Internal to the exports: linear resampling, one point at a time.
#pragma once

#include <cmath>
#include <cstddef>

namespace exports {

// Linear interpolation of n values at m evenly spaced points, the first and
// the last exact (m == n gives the values themselves, the ratio being 1): the
// value at point k of m, from values[i] (a pointer, or anything indexed so).
class Stretch {
public:
  Stretch(std::size_t n, std::size_t m)
      : m_n(n), m_m(m), m_dRatio(m > 1 ? double(n - 1) / double(m - 1) : 0.0) {}
  template <class Values>
  double At(std::size_t k, Values&& values) const {
    if (k + 1 == m_m) return values[m_n - 1];
    const double p = double(k) * m_dRatio;
    const std::size_t i = static_cast<std::size_t>(p);
    const double f = p - double(i);
    if (f == 0.0) return values[i];
    const double a = values[i], b = values[i + 1];
    const double d = b - a;
    // Two values of opposite signs near the largest double: their
    // difference is beyond it, their weighted sum is not.
    return std::isfinite(d) ? a + f * d : (1.0 - f) * a + f * b;
  }

private:
  std::size_t m_n, m_m;
  double m_dRatio;
};

}  // namespace exports
