// Block arithmetic and statistics. Every loop visits its elements in ascending
// order and rounds each step to a double, so results are reproducible exactly.
#include <cmath>

#include "block/Block.h"
#include "block/FindMaxMin.h"

namespace blk {

Block& Block::Fill(double dValue, int iKd, int iKf) {
  CheckVisit(iKd, iKf);
  double* const x = m_pData.get();
  for (int k = iKd; k <= iKf; ++k) x[k] = dValue;
  return *this;
}

Block& Block::RemoveMean() {
  // The mean is complete before any element changes. An empty Block stops at the range check
  // inside Mean.
  const double m = Mean(0, -1);
  return *this += -m;
}

Block& Block::operator+=(const Block& bOper) {
  BLOCK_ASSERT(m_iSize==bOper.m_iSize, "Block.cpp", 89);
  double* const x = m_pData.get();
  const double* const y = bOper.m_pData.get();
  for (int k = 0; k < m_iSize; ++k) x[k] = y[k] + x[k];
  return *this;
}

Block& Block::operator-=(const Block& bOper) {
  BLOCK_ASSERT(m_iSize==bOper.m_iSize, "Block.cpp", 97);
  double* const x = m_pData.get();
  const double* const y = bOper.m_pData.get();
  for (int k = 0; k < m_iSize; ++k) x[k] = x[k] - y[k];
  return *this;
}

Block& Block::operator*=(const Block& bOper) {
  BLOCK_ASSERT(m_iSize==bOper.m_iSize, "Block.cpp", 105);
  // Two dmComp Blocks multiply as complex numbers, pairing element k with element k + h; with 6
  // elements, 0..2 are real and 3..5 imaginary parts. If either operand has another domain, the
  // product is element by element.
  if (m_eDomain == dmComp && bOper.m_eDomain == dmComp) {
    const int h = m_iSize / 2;
    double* re = m_pData.get();
    double* im = m_pData.get() + h;
    const double* reOp = bOper.m_pData.get();
    const double* imOp = bOper.m_pData.get() + h;
    for (int k = 0; k < h; ++k) {
      // All four parts are read before either is written: im[k] needs the old re[k], and bOper may
      // be this same Block. For (1+2i)(3+4i) this gives 3 - 8 = -5 and 4 + 6 = 10.
      const double a = re[k], b = im[k], c = reOp[k], d = imOp[k];
      re[k] = a * c - b * d;
      im[k] = a * d + c * b;
    }
  } else {
    double* const x = m_pData.get();
    const double* const y = bOper.m_pData.get();
    for (int k = 0; k < m_iSize; ++k) x[k] = y[k] * x[k];
  }
  return *this;
}

Block& Block::operator/=(const Block& bOper) {
  BLOCK_ASSERT(m_iSize==bOper.m_iSize, "Block.cpp", 131);
  double* const x = m_pData.get();
  const double* const y = bOper.m_pData.get();
  for (int k = 0; k < m_iSize; ++k) {
    const double d = y[k];
    // A zero divisor of either sign gives 0.0 instead of an infinity or NaN. The division is
    // element by element in every domain.
    x[k] = (d == 0.0) ? 0.0 : x[k] / d;
  }
  return *this;
}

Block& Block::operator+=(const double& d) {
  const double dAdd = d;  // d may alias an element
  double* const x = m_pData.get();
  for (int k = 0; k < m_iSize; ++k) x[k] += dAdd;
  return *this;
}

Block& Block::operator*=(const double& d) {
  // Without the copy, b *= b[0] would scale the elements after the first by the square of b[0].
  const double dFactor = d;
  double* const x = m_pData.get();
  for (int k = 0; k < m_iSize; ++k) x[k] *= dFactor;
  return *this;
}

Block& Block::SignedSqrt() {
  double* const p = m_pData.get();
  for (int k = 0; k < m_iSize; ++k) {
    const double x = p[k];
    // The root is taken of the magnitude and the sign put back, so -9 becomes -3. A NaN fails the
    // comparison, takes the second branch and stays NaN.
    p[k] = (x >= 0.0) ? std::sqrt(x) : -std::sqrt(-x);
  }
  return *this;
}

Block& Block::DbToPower() {
  double* const x = m_pData.get();
  // 20 becomes 100, 0 becomes 1 and -10 becomes 0.1.
  for (int k = 0; k < m_iSize; ++k) x[k] = std::pow(10.0, 0.1 * x[k]);
  return *this;
}

MaxMin Block::FindMaxMin(int iKd, int iKf) const {
  // Even for a reversed range the scan reads p[iKd]; the checks ensure that this element exists,
  // so an empty Block fails here.
  CheckVisit(iKd, iKf);
  return blk::FindMaxMin(m_pData.get(), iKd, iKf);
}

// Takes a range already resolved and checked by the caller; a reversed one sums to 0.0.
double Block::SumRange(const double* p, int iKd, int iKf) {
  double s = 0.0;
  for (int k = iKd; k <= iKf; ++k) s += p[k];
  return s;
}

double Block::Sum(int iKd, int iKf) const {
  CheckVisit(iKd, iKf);
  return SumRange(m_pData.get(), iKd, iKf);
}

double Block::Mean(int iKd, int iKf) const {
  CheckVisit(iKd, iKf);
  // The count is 0 when iKf is iKd - 1, as in Mean(3, 2).
  const int nCount = iKf - iKd + 1;
  if (nCount == 0)
    throw blk::FloatingPointError("Block::Mean: the range holds no elements (0/0)");
  return SumRange(m_pData.get(), iKd, iKf) / nCount;
}

double Block::StdDev(int iKd, int iKf) const {
  CheckVisit(iKd, iKf);
  // A first pass finds the mean, a second sums the squared deviations from it. For 1, 2, 3, 4 the
  // mean is 2.5 and q is 5, giving sqrt(5 / 3), about 1.29.
  const double m = Mean(iKd, iKf);
  const double* const x = m_pData.get();
  double q = 0.0;
  for (int k = iKd; k <= iKf; ++k) {
    const double dev = x[k] - m;
    q += dev * dev;
  }
  // One less than the number of elements, the divisor of the sample deviation.
  const int nDivisor = iKf - iKd;
  if (nDivisor == 0)
    throw blk::FloatingPointError(
        "Block::StdDev: a one-element range has no sample deviation (0/0)");
  return std::sqrt(q / nDivisor);
}

Block& Block::Diff() {
  if (m_iSize < 2) return *this;
  double* const p = m_pData.get();
  // The original value is carried along because p[k - 1] has already been overwritten by its
  // difference. 3, 5, 4 becomes 0, 2, -1.
  double prev = p[0];
  p[0] = 0.0;
  for (int k = 1; k < m_iSize; ++k) {
    const double x = p[k];
    p[k] = x - prev;
    prev = x;
  }
  return *this;
}

}  // namespace blk
