// Spectral and conversion operations: decibels, Hann smoothing of a spectrum,
// magnitude/phase form and the element-wise maximum.
#include <cmath>
#include <cstdint>

#include "block/Block.h"
#include "block/Spectral.h"

namespace blk {

int Log2(int N) {
  int M = 0;
  // In 64 bits, so that arguments above 2^30 end in the assertion and not in
  // an overflowing shift.
  while (M < 31 && (std::int64_t{1} << M) < N) ++M;
  BLOCK_ASSERT_TEXT((std::int64_t{1} << M) == N, "(1 << M) == N", "Block.cpp", 218);
  return M;
}

namespace {

// new p[k] = p[k] * 0.5 - (p[k-1] + p[k+1]) * 0.25 with the old neighbours,
// and zeros beyond both ends.
void HannHalf(double* p, int nk) {
  double dPrev = 0.0;
  for (int k = 0; k < nk; ++k) {
    const double dCur = p[k];
    const double dNext = (k + 1 < nk) ? p[k + 1] : 0.0;
    p[k] = dCur * 0.5 - (dPrev + dNext) * 0.25;
    dPrev = dCur;
  }
}

// 180/pi and pi/180, each the nearest double.
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;

}  // namespace

Block& Block::ApplyHann() {
  BLOCK_ASSERT(m_eDomain==dmComp, "Block.cpp", 226);
  const int nk = m_iSize / 2;
  HannHalf(m_pData.get(), nk);
  HannHalf(m_pData.get() + nk, nk);
  return *this;
}

Block& Block::PowerToDb() {
  // The floor is the smallest positive value below 1e38 that the Block held on
  // entry. The elements before the first non-positive one are all positive and
  // get converted on the way, so their share of the minimum is kept as we go.
  double dPrefixMin = 1e38;
  bool bHaveFloor = false;
  double dFloor = 0.0;
  double* const p = m_pData.get();
  for (int k = 0; k < m_iSize; ++k) {
    const double x = p[k];
    if (x > 0.0) {
      if (x < dPrefixMin) dPrefixMin = x;
      p[k] = 10.0 * std::log10(x);
      continue;
    }
    if (!bHaveFloor) {
      double m = dPrefixMin;
      for (int j = k + 1; j < m_iSize; ++j) {
        const double v = p[j];
        if (v > 0.0 && v < m) m = v;
      }
      if (!(m < 1e38)) return *this;  // no usable floor: the rest stays as it is
      dFloor = 10.0 * std::log10(m);
      bHaveFloor = true;
    }
    p[k] = dFloor;
  }
  return *this;
}

Block& Block::TakeMax(const Block& bOper) {
  BLOCK_ASSERT_TEXT(bOper.m_iSize >= m_iSize,
                    "bOper.GetSize()>=m_iSize (operand shorter than the Block)", "Spectral.cpp",
                    __LINE__);
  const double* pOper = bOper.m_pData.get();
  double* const p = m_pData.get();
  for (int i = 0; i < m_iSize; ++i)
    if (pOper[i] > p[i]) p[i] = pOper[i];
  return *this;
}

Block& Block::ToPolar(Block& bMag, Block& bPhase) {
  // Resizing an output that is this Block would discard the values being read.
  BLOCK_ASSERT_TEXT(&bMag != this && &bPhase != this,
                    "&bMag!=this && &bPhase!=this (output is the source Block)", "Spectral.cpp",
                    __LINE__);
  const int nk = m_iSize / 2;
  if (bMag.GetSize() != nk) bMag.SetSize(nk);
  if (bPhase.GetSize() != nk) bPhase.SetSize(nk);
  const double* pRe = m_pData.get();
  const double* pIm = m_pData.get() + nk;
  double* pMag = bMag.m_pData.get();
  double* pPhase = bPhase.m_pData.get();
  for (int k = 0; k < nk; ++k) {
    const double re = *pRe++;
    const double im = *pIm++;
    *pMag++ = std::sqrt(re * re + im * im);
    // The phase of an exact zero is 0, whatever the signs of its zeros.
    *pPhase++ = (re == 0.0 && im == 0.0) ? 0.0 : std::atan2(-im, re) * kDegPerRad;
  }
  bMag.m_dOrigin = bPhase.m_dOrigin = m_dOrigin;
  bMag.m_dStep = bPhase.m_dStep = m_dStep;
  return *this;
}

Block& Block::FromPolar(const Block& bMag, const Block& bPhase) {
  const int nk = bMag.GetSize();
  BLOCK_ASSERT(bPhase.GetSize() == nk, "Block.cpp", 531);
  // Resizing this Block would discard an input that is this Block.
  BLOCK_ASSERT_TEXT(&bMag != this && &bPhase != this,
                    "&bMag!=this && &bPhase!=this (input is the target Block)", "Spectral.cpp",
                    __LINE__);
  if (m_iSize != 2 * nk) SetSize(2 * nk);
  const double* pMag = bMag.m_pData.get();
  const double* pPhase = bPhase.m_pData.get();
  double* pRe = m_pData.get();
  double* pIm = m_pData.get() + nk;
  for (int k = 0; k < nk; ++k) {
    const double dAngle = *pPhase++ * kRadPerDeg;
    const double dMag = *pMag++;
    *pRe++ = std::cos(dAngle) * dMag;
    *pIm++ = -std::sin(dAngle) * dMag;
  }
  return *this;
}

}  // namespace blk
