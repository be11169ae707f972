// BandFilter::FilterBlock: a whole Block through the cascade.
//
// Each section's recurrence is serial, but section s at sample t depends only
// on section s - 1 at sample t and on its own past. Running section s on
// sample t - s, all sections in one step, makes the sections of a step
// independent, so their latencies overlap (and two of them share one vector
// register). Every section still computes its outputs from the same values in
// the same order as Tick, so the result is the same bit for bit.
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "block/BandFilter.h"

namespace {

// The state and coefficients of all sections, one array per field.
struct Cascade {
  alignas(16) double g[Max_Filter_Power] = {};
  alignas(16) double a1[Max_Filter_Power] = {};
  alignas(16) double a2[Max_Filter_Power] = {};
  alignas(16) double y1[Max_Filter_Power] = {};
  alignas(16) double y2[Max_Filter_Power] = {};

  // Sections sHi down to sLo take one sample each: section 0 takes x, each
  // other one the last output of the section before it.
  void Step(double x, int sLo, int sHi) {
    for (int s = sHi; s >= sLo; --s) {
      const double in = (s == 0) ? x : y1[s - 1];
      const double y = in * g[s] - a1[s] * y1[s] - a2[s] * y2[s];
      y2[s] = y1[s];
      y1[s] = y;
    }
  }

#if defined(__SSE2__)
  // All nPairs * 2 sections take one sample each (as Step over all of them).
  void StepAll(double x, int nPairs) {
    __m128d prev = _mm_set_pd(x, 0.0);  // its high lane feeds section 0
    for (int v = 0; v < 2 * nPairs; v += 2) {
      const __m128d Y1 = _mm_load_pd(y1 + v), Y2 = _mm_load_pd(y2 + v);
      const __m128d in = _mm_shuffle_pd(prev, Y1, 1);  // outputs of sections v-1, v
      const __m128d y = _mm_sub_pd(
          _mm_sub_pd(_mm_mul_pd(in, _mm_load_pd(g + v)), _mm_mul_pd(_mm_load_pd(a1 + v), Y1)),
          _mm_mul_pd(_mm_load_pd(a2 + v), Y2));
      _mm_store_pd(y2 + v, Y1);
      _mm_store_pd(y1 + v, y);
      prev = Y1;
    }
  }
#else
  void StepAll(double x, int nPairs) { Step(x, 0, 2 * nPairs - 1); }
#endif
};

}  // namespace

void BandFilter::RunInterleaved(double* p, int iFrom, int iTo) {
  const int S = m_iSections;
  const int nPairs = (S + 1) / 2;  // a spare last section has no gain and is not read
  Cascade c;
  for (int s = 0; s < S; ++s) {
    const FilterSection& f = m_Sections[s];
    c.g[s] = f.m_dGain, c.a1[s] = f.m_dA1, c.a2[s] = f.m_dA2;
    c.y1[s] = f.m_dY1, c.y2[s] = f.m_dY2;
  }
  const int n = iTo - iFrom;  // at least S
  double* x = p + iFrom;
  // Fill the pipeline: at step t, sections 0..t are busy.
  for (int t = 0; t < S - 1; ++t) c.Step(x[t], 0, t);
  // Every section busy; the last one hands out sample t - (S - 1).
  for (int t = S - 1; t < n; ++t) {
    c.StepAll(x[t], nPairs);
    x[t - (S - 1)] = c.y1[S - 1];
  }
  // Drain it: the first sections are done.
  for (int t = n; t < n + S - 1; ++t) {
    c.Step(0.0, t - n + 1, S - 1);
    x[t - (S - 1)] = c.y1[S - 1];
  }
  for (int s = 0; s < S; ++s) {
    FilterSection& f = m_Sections[s];
    f.m_dY1 = c.y1[s], f.m_dY2 = c.y2[s];
  }
}

void BandFilter::FilterBlock(Block& b, ProgressCallback fnProgress, void* pProgressArg,
                             int nProgressCalls) {
  Reset();
  const int n = b.GetSize();
  int iStep = (nProgressCalls != 0) ? std::abs(n / nProgressCalls) : 1;
  if (iStep == 0) iStep = 1;
  double* p = (n > 0) ? &b[0] : nullptr;
  // Between two callback calls the samples go through in one run.
  for (int i = 0; i < n;) {
    int iEnd = n;
    if (fnProgress) {
      if (!fnProgress(pProgressArg)) return;
      iEnd = (iStep < n - i) ? i + iStep : n;
    }
    // Filling and draining the interleaved pipeline pays off beyond a few
    // samples per section.
    if (m_iSections >= 2 && iEnd - i >= 2 * m_iSections)
      RunInterleaved(p, i, iEnd);
    else
      for (int k = i; k < iEnd; ++k) p[k] = Tick(p[k]);
    i = iEnd;
  }
}
