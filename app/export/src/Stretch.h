// Internal to the exports: linear resampling, one point at a time.
#pragma once

#include <cmath>
#include <cstddef>

namespace exports {

// Linear interpolation of n values at m evenly spaced points, the first and
// the last exact (m == n gives the values themselves, the ratio being 1): the
// value at point k of m.
class Stretch {
public:
  Stretch(const double* pValues, std::size_t n, std::size_t m)
      : m_p(pValues), m_n(n), m_m(m), m_dRatio(m > 1 ? double(n - 1) / double(m - 1) : 0.0) {}
  double At(std::size_t k) const {
    if (k + 1 == m_m) return m_p[m_n - 1];
    const double p = double(k) * m_dRatio;
    const std::size_t i = static_cast<std::size_t>(p);
    const double f = p - double(i);
    if (f == 0.0) return m_p[i];
    const double d = m_p[i + 1] - m_p[i];
    // Two values of opposite signs near the largest double: their
    // difference is beyond it, their weighted sum is not.
    return std::isfinite(d) ? m_p[i] + f * d : (1.0 - f) * m_p[i] + f * m_p[i + 1];
  }

private:
  const double* m_p;
  std::size_t m_n, m_m;
  double m_dRatio;
};

}  // namespace exports
