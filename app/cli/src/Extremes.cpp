#include "Extremes.h"

#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cli {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

bool Extremes(const double* p, std::size_t n, double& lo, double& hi) {
  lo = kInfinity;
  hi = -kInfinity;
  double dProbe = 0.0;  // x * 0 is NaN exactly for the values that are not finite
  std::size_t i = 0;
#if defined(__SSE2__)
  // min_pd(x, m) is x < m ? x : m: a NaN never wins, as in the plain loop.
  __m128d lo0 = _mm_set1_pd(kInfinity), lo1 = lo0, hi0 = _mm_set1_pd(-kInfinity), hi1 = hi0;
  const __m128d zero = _mm_setzero_pd();
  __m128d probe = zero;
  for (; i + 4 <= n; i += 4) {
    const __m128d a = _mm_loadu_pd(p + i), b = _mm_loadu_pd(p + i + 2);
    lo0 = _mm_min_pd(a, lo0), lo1 = _mm_min_pd(b, lo1);
    hi0 = _mm_max_pd(a, hi0), hi1 = _mm_max_pd(b, hi1);
    probe = _mm_add_pd(probe, _mm_add_pd(_mm_mul_pd(a, zero), _mm_mul_pd(b, zero)));
  }
  double l[2], h[2], q[2];
  _mm_storeu_pd(l, _mm_min_pd(lo0, lo1));
  _mm_storeu_pd(h, _mm_max_pd(hi0, hi1));
  _mm_storeu_pd(q, probe);
  lo = l[0] < l[1] ? l[0] : l[1];
  hi = h[0] > h[1] ? h[0] : h[1];
  dProbe = q[0] + q[1];
#endif
  for (; i < n; ++i) {
    if (p[i] < lo) lo = p[i];
    if (p[i] > hi) hi = p[i];
    dProbe += p[i] * 0.0;
  }
  return dProbe == 0.0;
}

std::size_t FirstEqual(const double* p, double v) {
  std::size_t i = 0;
  while (!(p[i] == v)) ++i;
  return i;
}

}  // namespace cli
