// SmoothStep: the cubic easing curve that FillGapsSmooth draws across a gap.
#pragma once

#include <cstdint>

#include "block/Assert.h"

namespace blk {

class SmoothStep {
public:
  // iSpan: the distance n between the two anchors, in elements (at least 1).
  explicit SmoothStep(int iSpan)
      : m_iSpan(iSpan),
        // n * n is exact in 64 bits for every int; the one rounding of the last
        // product keeps spans up to 1290 (whose cube fits 32 bits) exact and
        // longer spans free of integer overflow.
        m_dCube(static_cast<double>(std::int64_t{iSpan} * iSpan) * iSpan),
        m_iTriple(std::int64_t{3} * iSpan) {}

  // The curve at position k (0..n) between a (at 0) and b (at n):
  // a + (b - a) * k * k * (3n - 2k) / n^3, the products taken left to right.
  // Equals a at k = 0 and b at k = n, with zero slope at both ends.
  double Value(int k, double a, double b) const {
    if (m_dCube == 0.0)
      throw blk::FloatingPointError("SmoothStep::Value: a span of 0 divides by zero");
    const std::int64_t iWeight = m_iTriple - std::int64_t{2} * k;
    return a + (b - a) * k * k * static_cast<double>(iWeight) / m_dCube;
  }

  int GetSpan() const { return m_iSpan; }

private:
  std::int32_t m_iSpan;
  double m_dCube;
  std::int64_t m_iTriple;
};

}  // namespace blk
