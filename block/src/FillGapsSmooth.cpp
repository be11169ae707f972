// FillGapsSmooth: runs of zeros between non-zero anchors become cubic curves
// with zero slope at both anchors.
#include "block/Block.h"
#include "block/SmoothStep.h"

namespace blk {

namespace {

// p[jFrom..jTo] = curve of span nSpan from a to b at positions kFirst, kFirst + 1, ...
void FillCurve(double* p, int jFrom, int jTo, int kFirst, int nSpan, double a, double b) {
  const SmoothStep step(nSpan);
  for (int j = jFrom; j <= jTo; ++j) p[j] = step.Value(kFirst + (j - jFrom), a, b);
}

}  // namespace

Block& Block::FillGapsSmooth(int bCircular) {
  const int n = m_iSize;
  double* p = m_pData.get();
  // The left anchor; in a ring the last anchor also stands before index 0, at
  // iLast - n. Positions are kept relative so that nothing overflows.
  int iLast = -1;
  if (bCircular) {
    for (int k = n - 1; k >= 0 && iLast < 0; --k)
      if (p[k] != 0.0) iLast = k;
    if (iLast < 0) return *this;
  }
  int iLeft = -1;  // -1: none yet (or, in a ring, the virtual one)
  double dLeft = bCircular ? p[iLast] : 0.0;
  int iFirst = -1;
  for (int i = 0; i < n; ++i) {
    if (p[i] == 0.0) continue;
    if (iFirst < 0) {
      iFirst = i;
      // Leading zeros of a ring: the curve from the last anchor, n - (iLast - i)
      // positions around the ring; position 0 lies n - iLast steps from it.
      if (bCircular && i > 0) FillCurve(p, 0, i - 1, n - iLast, n - (iLast - i), dLeft, p[i]);
    } else if (i - iLeft > 1) {
      FillCurve(p, iLeft + 1, i - 1, 1, i - iLeft, dLeft, p[i]);
    }
    iLeft = i;
    dLeft = p[i];
  }
  // Trailing zeros of a ring: the curve towards the first anchor, which stands
  // again at n + iFirst.
  if (bCircular && iLeft < n - 1)
    FillCurve(p, iLeft + 1, n - 1, 1, n - (iLeft - iFirst), dLeft, p[iFirst]);
  return *this;
}

}  // namespace blk
