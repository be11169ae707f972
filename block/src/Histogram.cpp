// Histogram: counts the values of a range into the bins of another Block.
//
// The bin of each value is worked out a few values at a time in vector
// registers (the same division, comparisons and truncation as one at a time),
// then the bins are counted in the order of the values.
#include <cmath>

#include "block/Block.h"
#include "Simd.h"

namespace blk {

namespace {

constexpr int kNoBin = -1;  // a NaN position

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

// The bins of kChunk values, N at a time: the same division, clamping and
// truncation as BinOf. A NaN fails both clamping comparisons and is then set
// to kNoBin.
constexpr int kChunk = 256;

template <int N>
BLOCK_VECTOR_INLINE void ChunkBins(const double* p, double o, double s, double dLast,
                                   int* pBins) {
  using V = typename blk::Lanes<N>::V;
  V vo, vs, vLast, vNoBin;
  for (int l = 0; l < N; ++l) vo[l] = o, vs[l] = s, vLast[l] = dLast, vNoBin[l] = kNoBin;
  const V vZero = {};
  for (int k = 0; k < kChunk; k += N) {
    V u = (BLOCK_LOAD(N, p + k) - vo) / vs;
    u = (u < vZero) ? vZero : u;
    u = (u > vLast) ? vLast : u;
    u = (u == u) ? u : vNoBin;
    const auto bins = __builtin_convertvector(u, typename blk::Lanes<N>::I);
    __builtin_memcpy(pBins + k, &bins, sizeof bins);
  }
}

// Counts the values of the whole chunks among p[0 .. n - 1] into pCounts, in
// the order of the values; returns how many values that was.
template <int N>
BLOCK_VECTOR_INLINE int CountChunksOf(const double* p, int n, double o, double s, double dLast,
                                      double* pCounts) {
  int bins[kChunk];
  int k = 0;
  for (; n - k >= kChunk; k += kChunk) {
    ChunkBins<N>(p + k, o, s, dLast, bins);
    for (int b : bins)
      if (b != kNoBin) pCounts[b] += 1.0;
  }
  return k;
}

}  // namespace

#if defined(BLOCK_VERSIONS)
BLOCK_BASELINE int CountHistogramChunks(const double* p, int n, double o, double s,
                                        double dLast, double* pCounts) {
  return CountChunksOf<2>(p, n, o, s, dLast, pCounts);
}
BLOCK_AVX int CountHistogramChunks(const double* p, int n, double o, double s, double dLast,
                                   double* pCounts) {
  return CountChunksOf<4>(p, n, o, s, dLast, pCounts);
}
#else
int CountHistogramChunks(const double* p, int n, double o, double s, double dLast,
                         double* pCounts) {
  return CountChunksOf<2>(p, n, o, s, dLast, pCounts);
}
#endif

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
  if (iKd <= iKf)
    k += blk::CountHistogramChunks(m_pData.get() + iKd, iKf - iKd + 1, o, s, dLast, pCounts);
  for (; k <= iKf; ++k) {
    const int b = BinOf(m_pData.get()[k], o, s, dLast);
    if (b != kNoBin) pCounts[b] += 1.0;
  }
  return bHist;
}

}  // namespace blk
