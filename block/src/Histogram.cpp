// Histogram: counts the values of a range into the bins of another Block.
//
// The bin of each value is worked out a few values at a time in vector
// registers (the same division, comparisons and truncation as one at a time),
// then the bins are counted in the order of the values.
#include <climits>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "block/Block.h"
#include "Simd.h"

namespace {

constexpr int kNoBin = INT_MIN;  // a NaN position

// u = (x - o) / s, clamped to 0 .. dLast; the bin is u truncated toward zero.
int BinOf(double x, double o, double s, double dLast) {
  double u = (x - o) / s;
  if (u < 0.0)
    u = 0.0;
  else if (u > dLast)
    u = dLast;
  else if (std::isnan(u))
    return kNoBin;
  return static_cast<int>(u);
}

// max(0, u) and min(dLast, u) keep u when the comparison fails, so a NaN stays
// a NaN, and truncating a NaN gives INT_MIN (kNoBin).
#if defined(__SSE2__)
void BinsSse2(const double* p, int n, double o, double s, double dLast, int* pBins) {
  const __m128d vo = _mm_set1_pd(o), vs = _mm_set1_pd(s);
  const __m128d vZero = _mm_setzero_pd(), vLast = _mm_set1_pd(dLast);
  for (int k = 0; k < n; k += 2) {
    __m128d u = _mm_div_pd(_mm_sub_pd(_mm_loadu_pd(p + k), vo), vs);
    u = _mm_min_pd(vLast, _mm_max_pd(vZero, u));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(pBins + k), _mm_cvttpd_epi32(u));
  }
}
#endif

#if defined(BLOCK_AVX_DISPATCH)
BLOCK_TARGET_AVX void BinsAvx(const double* p, int n, double o, double s, double dLast,
                              int* pBins) {
  const __m256d vo = _mm256_set1_pd(o), vs = _mm256_set1_pd(s);
  const __m256d vZero = _mm256_setzero_pd(), vLast = _mm256_set1_pd(dLast);
  for (int k = 0; k < n; k += 4) {
    __m256d u = _mm256_div_pd(_mm256_sub_pd(_mm256_loadu_pd(p + k), vo), vs);
    u = _mm256_min_pd(vLast, _mm256_max_pd(vZero, u));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pBins + k), _mm256_cvttpd_epi32(u));
  }
}
#endif

}  // namespace

Block& Block::Histogram(Block& bHist, int iKd, int iKf) const {
  CheckVisit(iKd, iKf);
  BLOCK_ASSERT_TEXT(bHist.m_iSize > 0, "bHist.GetSize()>0 (no bins to count into)",
                    "Histogram.cpp", __LINE__);
  const double o = bHist.m_dOrigin;
  const double s = bHist.m_dStep;
  if (s == 0.0)
    throw blk::FloatingPointError("Block::Histogram: the bin step is 0 (division by zero)");
  const double dLast = bHist.m_iSize - 1;
  double* pCounts = bHist.m_pData.get();
  int k = iKd;
#if defined(__SSE2__)
  constexpr int kChunk = 256;  // a multiple of every vector width
  int bins[kChunk];
  for (; iKf - k + 1 >= kChunk; k += kChunk) {
#if defined(BLOCK_AVX_DISPATCH)
    if (blk::UseAvx())
      BinsAvx(m_pData.get() + k, kChunk, o, s, dLast, bins);
    else
#endif
      BinsSse2(m_pData.get() + k, kChunk, o, s, dLast, bins);
    for (int b : bins)
      if (b != kNoBin) pCounts[b] += 1.0;
  }
#endif
  for (; k <= iKf; ++k) {
    const int b = BinOf(m_pData[k], o, s, dLast);
    if (b != kNoBin) pCounts[b] += 1.0;
  }
  return bHist;
}
