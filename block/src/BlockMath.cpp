// Block arithmetic and statistics. Every loop visits its elements in ascending
// order and rounds each step to a double, so results are reproducible exactly.
#include <cmath>

#include "block/Block.h"
#include "block/FindMaxMin.h"

Block& Block::Fill(double dValue, int iKd, int iKf) {
  CheckVisit(iKd, iKf);
  for (int k = iKd; k <= iKf; ++k) m_pData[k] = dValue;
  return *this;
}

Block& Block::RemoveMean() {
  const double m = Mean(0, -1);
  return *this += -m;
}

Block& Block::operator+=(const Block& bOper) {
  BLOCK_ASSERT(m_iSize==bOper.m_iSize, "Block.cpp", 89);
  for (int k = 0; k < m_iSize; ++k) m_pData[k] = bOper.m_pData[k] + m_pData[k];
  return *this;
}

Block& Block::operator-=(const Block& bOper) {
  BLOCK_ASSERT(m_iSize==bOper.m_iSize, "Block.cpp", 97);
  for (int k = 0; k < m_iSize; ++k) m_pData[k] = m_pData[k] - bOper.m_pData[k];
  return *this;
}

Block& Block::operator*=(const Block& bOper) {
  BLOCK_ASSERT(m_iSize==bOper.m_iSize, "Block.cpp", 105);
  if (m_eDomain == dmComp && bOper.m_eDomain == dmComp) {
    const int h = m_iSize / 2;
    double* re = m_pData.get();
    double* im = m_pData.get() + h;
    const double* reOp = bOper.m_pData.get();
    const double* imOp = bOper.m_pData.get() + h;
    for (int k = 0; k < h; ++k) {
      const double a = re[k], b = im[k], c = reOp[k], d = imOp[k];
      re[k] = a * c - b * d;
      im[k] = a * d + c * b;
    }
  } else {
    for (int k = 0; k < m_iSize; ++k) m_pData[k] = bOper.m_pData[k] * m_pData[k];
  }
  return *this;
}

Block& Block::operator/=(const Block& bOper) {
  BLOCK_ASSERT(m_iSize==bOper.m_iSize, "Block.cpp", 131);
  for (int k = 0; k < m_iSize; ++k) {
    const double d = bOper.m_pData[k];
    m_pData[k] = (d == 0.0) ? 0.0 : m_pData[k] / d;
  }
  return *this;
}

Block& Block::operator+=(const double& d) {
  const double dAdd = d;  // d may alias an element
  for (int k = 0; k < m_iSize; ++k) m_pData[k] += dAdd;
  return *this;
}

Block& Block::operator*=(const double& d) {
  const double dFactor = d;
  for (int k = 0; k < m_iSize; ++k) m_pData[k] *= dFactor;
  return *this;
}

Block& Block::SignedSqrt() {
  for (int k = 0; k < m_iSize; ++k) {
    const double x = m_pData[k];
    m_pData[k] = (x >= 0.0) ? std::sqrt(x) : -std::sqrt(-x);
  }
  return *this;
}

Block& Block::DbToPower() {
  for (int k = 0; k < m_iSize; ++k) m_pData[k] = std::pow(10.0, 0.1 * m_pData[k]);
  return *this;
}

MaxMin Block::FindMaxMin(int iKd, int iKf) const {
  CheckVisit(iKd, iKf);
  return blk::FindMaxMin(m_pData.get(), iKd, iKf);
}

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
  const int nCount = iKf - iKd + 1;
  if (nCount == 0)
    throw blk::FloatingPointError("Block::Mean: the range holds no elements (0/0)");
  return SumRange(m_pData.get(), iKd, iKf) / nCount;
}

double Block::StdDev(int iKd, int iKf) const {
  CheckVisit(iKd, iKf);
  const double m = Mean(iKd, iKf);
  double q = 0.0;
  for (int k = iKd; k <= iKf; ++k) {
    const double dev = m_pData[k] - m;
    q += dev * dev;
  }
  const int nDivisor = iKf - iKd;
  if (nDivisor == 0)
    throw blk::FloatingPointError(
        "Block::StdDev: a one-element range has no sample deviation (0/0)");
  return std::sqrt(q / nDivisor);
}

Block& Block::Diff() {
  if (m_iSize < 2) return *this;
  double prev = m_pData[0];
  m_pData[0] = 0.0;
  for (int k = 1; k < m_iSize; ++k) {
    const double x = m_pData[k];
    m_pData[k] = x - prev;
    prev = x;
  }
  return *this;
}
