// BandFilter design, reset and response, and the free PowerResponse.
#include "block/BandFilter.h"

#include <cmath>

namespace blk {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

}  // namespace

double PowerResponse(const double* pA1, const double* pA2, int n, double dGain, double dFreq) {
  const double w = kTwoPi * dFreq;
  const double s1 = std::sin(w), c1 = std::cos(w);
  const double s2 = std::sin(2.0 * w), c2 = std::cos(2.0 * w);
  double p = 1.0;
  const double g2 = dGain * dGain;
  for (int i = 0; i < n; ++i) {
    const double re = pA1[i] * c1 + 1.0 + pA2[i] * c2;
    const double im = -pA1[i] * s1 - pA2[i] * s2;
    const double dDen = re * re + im * im;
    if (dDen == 0.0)
      throw blk::FloatingPointError("PowerResponse: a pole on the unit circle (division by zero)");
    p = g2 * p / dDen;
  }
  return p;
}

void BandFilter::Design(double dCentre, double dHalfWidth, int Power) {
  BLOCK_ASSERT(Power<= 2*Max_Filter_Power, "Block.cpp", 775);
  // Below order 2 there is no section: the cascade passes its input.
  const int n = (Power < 2) ? 0 : Power / 2;
  m_iSections = n;
  if (n == 0) {
    m_dGain = 1.0;
    return;
  }
  // The band mapping cos w = c + s X takes the prototype's poles on the unit
  // circle to the sections' pole pairs.
  const double w1 = kTwoPi * dCentre, w2 = kTwoPi * dHalfWidth;
  const double c = std::cos(w1) * std::cos(w2);
  const double s = std::sin(w1) * std::sin(w2);
  // X = 0, where the response is to be 1: the peak of the band.
  const double f0 = std::acos(c) / kTwoPi;
  const double dTheta = kPi / n;
  const double dTheta0 = dTheta * 0.5;
  double dSum = 0.0;
  for (int k = 0; k < n; ++k) {
    const double theta = k * dTheta + dTheta0;
    const double A = std::cos(theta) * s + c;
    const double B = std::sin(theta) * s;
    const double C = 1.0 - (A * A + B * B);
    const double D = (std::sqrt(C * C + 4.0 * B * B) - C) * 0.5;
    const double E = std::sqrt(D + 1.0) + std::sqrt(D);
    BLOCK_ASSERT_TEXT(!(D == 0.0 || E == 0.0), "0", "Block.cpp", 794);
    // 1 - B^2/D is the squared cosine of the pole angle; a pole at a quarter of
    // the sampling rate makes it 0, and rounding must not push it below.
    const double dCos2 = 1.0 - B * B / D;
    double F = std::sqrt(dCos2 > 0.0 ? dCos2 : 0.0) * 2.0 / E;
    if (A < 0.0) F = -F;
    m_dA1[k] = -F;
    m_dA2[k] = 1.0 / (E * E);
    dSum += std::log(PowerResponse(&m_dA1[k], &m_dA2[k], 1, 1.0, f0));
  }
  m_dGain = std::exp(-dSum / (2 * n));
}

void BandFilter::Reset() {
  for (int k = 0; k < m_iSections; ++k) {
    m_Sections[k].Clear();
    m_Sections[k].SetCoefficients(m_dA1[k], m_dA2[k], m_dGain);
  }
}

}  // namespace blk
