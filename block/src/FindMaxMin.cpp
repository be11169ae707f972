#include "block/FindMaxMin.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace blk {

#endif

namespace {

// The plain scan: strict comparisons, so equal values never replace a found extreme.
void ScanPlain(const double* p, int iFrom, int iTo, MaxMin& r) {
  for (int k = iFrom; k <= iTo; ++k) {
    const double x = p[k];
    if (x < r.dMin) {
      r.dMin = x;
      r.iMin = k;
    } else if (x > r.dMax) {
      r.dMax = x;
      r.iMax = k;
    }
  }
}

#if defined(__SSE2__)
constexpr int kChunk = 1024;

// Lowers lo to the smallest and raises hi to the largest value of p[0..n-1]
// (n a multiple of 8). NaNs never win, as in the plain scan.
void ChunkExtremes(const double* p, int n, double& lo, double& hi) {
  __m128d lo0 = _mm_set1_pd(lo), lo1 = lo0, lo2 = lo0, lo3 = lo0;
  __m128d hi0 = _mm_set1_pd(hi), hi1 = hi0, hi2 = hi0, hi3 = hi0;
  for (int k = 0; k < n; k += 8) {
    const __m128d a = _mm_loadu_pd(p + k), b = _mm_loadu_pd(p + k + 2);
    const __m128d c = _mm_loadu_pd(p + k + 4), d = _mm_loadu_pd(p + k + 6);
    // min_pd(x, m) is x < m ? x : m, and max_pd(x, m) is x > m ? x : m.
    lo0 = _mm_min_pd(a, lo0), lo1 = _mm_min_pd(b, lo1);
    lo2 = _mm_min_pd(c, lo2), lo3 = _mm_min_pd(d, lo3);
    hi0 = _mm_max_pd(a, hi0), hi1 = _mm_max_pd(b, hi1);
    hi2 = _mm_max_pd(c, hi2), hi3 = _mm_max_pd(d, hi3);
  }
  const __m128d l = _mm_min_pd(_mm_min_pd(lo0, lo1), _mm_min_pd(lo2, lo3));
  const __m128d h = _mm_max_pd(_mm_max_pd(hi0, hi1), _mm_max_pd(hi2, hi3));
  double ls[2], hs[2];
  _mm_storeu_pd(ls, l);
  _mm_storeu_pd(hs, h);
  lo = std::min(ls[0], ls[1]);
  hi = std::max(hs[0], hs[1]);
}

int FirstEqual(const double* p, int iFrom, double v) {
  int k = iFrom;
  while (!(p[k] == v)) ++k;
  return k;
}
#endif

}  // namespace

MaxMin FindMaxMin(const double* p, int iKd, int iKf) {
  MaxMin r{p[iKd], p[iKd], iKd, iKd};
  int k = iKd + 1;
#if defined(__SSE2__)
  // A NaN seed compares with nothing: the plain scan then keeps it. Otherwise a
  // chunk can only move an extreme when its own extreme beats the running one,
  // and then the new extreme is the chunk's first element equal to it.
  if (!std::isnan(r.dMin)) {
    for (; iKf - k + 1 >= kChunk; k += kChunk) {
      double lo = r.dMin, hi = r.dMax;
      ChunkExtremes(p + k, kChunk, lo, hi);
      if (lo < r.dMin) {
        r.iMin = FirstEqual(p, k, lo);
        r.dMin = p[r.iMin];
      }
      if (hi > r.dMax) {
        r.iMax = FirstEqual(p, k, hi);
        r.dMax = p[r.iMax];
      }
    }
  }
#endif
  ScanPlain(p, k, iKf, r);
  return r;
}


}  // namespace blk
