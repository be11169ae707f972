// BandFilter::FilterBlock: a whole Block through the cascade.
//
// Each section's recurrence is serial, but section s at sample t depends only
// on section s - 1 at sample t and on its own past. Running section s on
// sample t - s, all sections in one step, makes the sections of a step
// independent, so their latencies overlap (and two of them share one vector
// register). Every section still computes its outputs from the same values in
// the same order as Tick, so the result is the same bit for bit.
#include "block/BandFilter.h"
#include "ProgressSteps.h"
#include "Simd.h"

namespace blk {

// The state and coefficients of all sections, one array per field. Sections
// beyond those in use have no gain and no feedback; nothing reads their output.
struct Cascade {
  static_assert(Max_Filter_Power % 4 == 0, "whole vectors of sections");
  alignas(32) double g[Max_Filter_Power] = {};
  alignas(32) double a1[Max_Filter_Power] = {};
  alignas(32) double a2[Max_Filter_Power] = {};
  alignas(32) double y1[Max_Filter_Power] = {};
  alignas(32) double y2[Max_Filter_Power] = {};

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
};

// Steps t = tFrom .. tTo - 1 with all S sections busy: section 0 takes x[t],
// the last one hands out sample t - (S - 1), written back into x. N sections
// to a vector; the vectors cover all S sections.
template <int N>
BLOCK_VECTOR_INLINE void SteadyOf(Cascade& c, double* x, int tFrom, int tTo, int S) {
  using V = typename blk::Lanes<N>::V;
  const int nEnd = N * ((S + N - 1) / N);
  for (int t = tFrom; t < tTo; ++t) {
    V prev = {};
    prev[N - 1] = x[t];  // its last lane feeds section 0
    for (int v = 0; v < nEnd; v += N) {
      const V Y1 = BLOCK_LOAD(N, c.y1 + v), Y2 = BLOCK_LOAD(N, c.y2 + v);
      // Outputs of sections v-1 .. v+N-2: prev's last lane, then Y1's first.
      V in;
      if constexpr (N == 2)
        in = __builtin_shufflevector(prev, Y1, 1, 2);
      else
        in = __builtin_shufflevector(prev, Y1, 3, 4, 5, 6);
      const V y = in * BLOCK_LOAD(N, c.g + v) - BLOCK_LOAD(N, c.a1 + v) * Y1 -
                  BLOCK_LOAD(N, c.a2 + v) * Y2;
      BLOCK_STORE(N, c.y2 + v, Y1);
      BLOCK_STORE(N, c.y1 + v, y);
      prev = Y1;
    }
    x[t - (S - 1)] = c.y1[S - 1];
  }
}

#if defined(BLOCK_VERSIONS)
BLOCK_BASELINE void FilterSteady(Cascade& c, double* x, int tFrom, int tTo, int S) {
  SteadyOf<2>(c, x, tFrom, tTo, S);
}
BLOCK_AVX void FilterSteady(Cascade& c, double* x, int tFrom, int tTo, int S) {
  SteadyOf<4>(c, x, tFrom, tTo, S);
}
#else
void FilterSteady(Cascade& c, double* x, int tFrom, int tTo, int S) {
  SteadyOf<2>(c, x, tFrom, tTo, S);
}
#endif

void BandFilter::RunInterleaved(double* x, int n) {
  const int S = m_iSections;
  blk::Cascade c;
  for (int s = 0; s < S; ++s) {
    const FilterSection& f = m_Sections[s];
    c.g[s] = f.m_dGain, c.a1[s] = f.m_dA1, c.a2[s] = f.m_dA2;
    c.y1[s] = f.m_dY1, c.y2[s] = f.m_dY2;
  }
  // Fill the pipeline: at step t, sections 0..t are busy.
  for (int t = 0; t < S - 1; ++t) c.Step(x[t], 0, t);
  blk::FilterSteady(c, x, S - 1, n, S);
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
  // Between two callback calls the samples go through in one run.
  blk::RunInProgressSteps(b.GetSize(), fnProgress, pProgressArg, nProgressCalls,
                          [&](int i, int iEnd) {
    // A callback that shrank b ends here, in the report an element access
    // beyond its end gives, instead of in a write outside it.
    BLOCK_ASSERT_TEXT(iEnd <= b.GetSize(), "!m_bDoCheckRange", "Block.h", 230);
    double* p = &b[i];
    const int nRun = iEnd - i;
    // Filling and draining the interleaved pipeline pays off beyond a few
    // samples per section.
    if (m_iSections >= 2 && nRun >= 2 * m_iSections)
      RunInterleaved(p, nRun);
    else
      for (int k = 0; k < nRun; ++k) p[k] = Tick(p[k]);
  });
}

}  // namespace blk
