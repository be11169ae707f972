// A recursive band-pass filter: a cascade of second-order all-pole sections,
// designed for a maximally flat power response at the centre of the band and
// one half (-3 dB) at both band edges.
//
// Frequencies are in cycles per sample: 0.5 is half the sampling rate.
#pragma once

#include <cstdint>

#include "block/Block.h"

namespace blk {

// The largest number of sections; a design order goes up to twice that.
constexpr int Max_Filter_Power = 40;

// One section g / (1 + a1 z^-1 + a2 z^-2) with its last two outputs.
class FilterSection {
public:
  // Sets both outputs to 0.
  void Clear() {
    m_dY2 = 0.0;
    m_dY1 = 0.0;
  }
  // Loads the coefficients and leaves the outputs alone.
  void SetCoefficients(double a1, double a2, double g) {
    m_dA1 = a1;
    m_dA2 = a2;
    m_dGain = g;
  }
  // y = x * g - a1 * y1 - a2 * y2, left to right.
  double Tick(double x) {
    const double y = x * m_dGain - m_dA1 * m_dY1 - m_dA2 * m_dY2;
    m_dY2 = m_dY1;
    m_dY1 = y;
    return y;
  }

private:
  friend class BandFilter;  // its block loop runs the sections' state in bulk

  double m_dY1 = 0.0;    // last output
  double m_dY2 = 0.0;    // the output before that
  double m_dA1 = 0.0;    // first feedback coefficient
  double m_dA2 = 0.0;    // second feedback coefficient
  double m_dGain = 0.0;  // input gain
};

class BandFilter {
public:
  // Holds no sections until the first Design: Tick passes its input.
  BandFilter() = default;
  virtual ~BandFilter() = default;

  // Designs Power / 2 sections for the band between |dCentre - dHalfWidth| and
  // dCentre + dHalfWidth (cycles per sample, both strictly between 0 and 0.5):
  // power response 1 at the peak, 0.5 at both edges, falling with order Power
  // outside. The two frequencies may be exchanged. Power: 2 .. 80 (odd orders
  // round down; below 2 the filter passes its input). Takes effect at Reset.
  void Design(double dCentre, double dHalfWidth, int Power);
  // Loads the designed coefficients into the sections and clears their state.
  virtual void Reset();
  // One sample through all sections in order.
  double Tick(double x) {
    for (int k = 0; k < m_iSections; ++k) x = m_Sections[k].Tick(x);
    return x;
  }
  // Resets, then filters b in place. fnProgress (may be null) is asked before
  // every GetSize() / nProgressCalls-th sample (every sample when nProgressCalls
  // is 0); when it returns false the rest of b stays as it was.
  void FilterBlock(Block& b, ProgressCallback fnProgress, void* pProgressArg, int nProgressCalls);

  // The design: number of sections, their feedback coefficients and common gain.
  int GetSections() const { return m_iSections; }
  const double* GetA1() const { return m_dA1; }
  const double* GetA2() const { return m_dA2; }
  double GetGain() const { return m_dGain; }

protected:
  std::int32_t m_iSections = 0;
  double m_dA1[Max_Filter_Power] = {};
  double m_dA2[Max_Filter_Power] = {};
  double m_dGain = 1.0;
  FilterSection m_Sections[Max_Filter_Power];

private:
  // The n samples of x (at least one per section) through all sections, in
  // place, the sections interleaved.
  void RunInterleaved(double* x, int n);
};

// The power gain at dFreq of n sections with feedback coefficients pA1[i],
// pA2[i] sharing the gain dGain: the product of g^2 / |1 + a1 e^-jw + a2 e^-2jw|^2.
double PowerResponse(const double* pA1, const double* pA2, int n, double dGain, double dFreq);

}  // namespace blk
