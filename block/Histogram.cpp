// Histogram: counts the values of a range into the bins of another Block.
#include <cmath>

#include "block/Block.h"

Block& Block::Histogram(Block& bHist, int iKd, int iKf) {
  CheckVisit(iKd, iKf);
  BLOCK_ASSERT_TEXT(bHist.m_iSize > 0, "bHist.GetSize()>0 (no bins to count into)",
                    "Histogram.cpp", __LINE__);
  const double o = bHist.m_dOrigin;
  const double s = bHist.m_dStep;
  if (s == 0.0) throw blk::FloatingPointError("Block::Histogram: the bin step is 0 (division by zero)");
  const double dLast = bHist.m_iSize - 1;
  const double* p = m_pData;
  double* pBins = bHist.m_pData;
  for (int k = iKd; k <= iKf; ++k) {
    double u = (p[k] - o) / s;
    if (u < 0.0)
      u = 0.0;
    else if (u > dLast)
      u = dLast;
    else if (std::isnan(u))
      continue;  // a NaN has no bin
    pBins[static_cast<int>(u)] += 1.0;
  }
  return bHist;
}
