// Histogram: counts the values of a range into the bins of another Block.
//
// The bin of each value is worked out a few values at a time in vector
// registers (the same division, comparisons and truncation as one at a time),
// then the bins are counted in the order of the values.
#include <climits>
#include <cmath>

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

// The bins of n values (a multiple of four), four at a time: the same
// division, clamping and truncation as BinOf. A NaN fails both clamping
// comparisons and gets kNoBin.
BLOCK_VECTOR_CLONES void Bins(const double* p, int n, double o, double s, double dLast,
                              int* pBins) {
  using blk::V4;
  const V4 vo = {o, o, o, o}, vs = {s, s, s, s};
  const V4 vZero = {}, vLast = {dLast, dLast, dLast, dLast};
  const blk::I4 iNoBin = {kNoBin, kNoBin, kNoBin, kNoBin};
  for (int k = 0; k < n; k += blk::kV4) {
    V4 u = (BLOCK_LOAD4(p + k) - vo) / vs;
    u = (u < vZero) ? vZero : u;
    u = (u > vLast) ? vLast : u;
    const auto bNan = __builtin_convertvector(u != u, blk::I4);
    const blk::I4 bins = __builtin_convertvector((u != u) ? vZero : u, blk::I4);
    const blk::I4 out = bNan ? iNoBin : bins;
    __builtin_memcpy(pBins + k, &out, sizeof out);
  }
}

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
  constexpr int kChunk = 256;  // a multiple of the vector width
  int bins[kChunk];
  for (; iKf - k + 1 >= kChunk; k += kChunk) {
    Bins(m_pData.get() + k, kChunk, o, s, dLast, bins);
    for (int b : bins)
      if (b != kNoBin) pCounts[b] += 1.0;
  }
  for (; k <= iKf; ++k) {
    const int b = BinOf(m_pData[k], o, s, dLast);
    if (b != kNoBin) pCounts[b] += 1.0;
  }
  return bHist;
}
