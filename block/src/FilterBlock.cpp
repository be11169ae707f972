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
#include <immintrin.h>
#endif

#include "block/BandFilter.h"
#include "Simd.h"

namespace {

// The state and coefficients of all sections, one array per field. Sections
// beyond those in use have no gain and no feedback; nothing reads their output.
struct Cascade {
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
// the last one hands out sample t - (S - 1), written back into x.
#if !defined(__SSE2__)
void SteadyPlain(Cascade& c, double* x, int tFrom, int tTo, int S) {
  for (int t = tFrom; t < tTo; ++t) {
    c.Step(x[t], 0, S - 1);
    x[t - (S - 1)] = c.y1[S - 1];
  }
}
#else
// Two sections to a register; the pair count covers all S sections.
void SteadySse2(Cascade& c, double* x, int tFrom, int tTo, int S) {
  const int nEnd = 2 * ((S + 1) / 2);
  for (int t = tFrom; t < tTo; ++t) {
    __m128d prev = _mm_set_pd(x[t], 0.0);  // its high lane feeds section 0
    for (int v = 0; v < nEnd; v += 2) {
      const __m128d Y1 = _mm_load_pd(c.y1 + v), Y2 = _mm_load_pd(c.y2 + v);
      const __m128d in = _mm_shuffle_pd(prev, Y1, 1);  // outputs of sections v-1, v
      const __m128d y = _mm_sub_pd(
          _mm_sub_pd(_mm_mul_pd(in, _mm_load_pd(c.g + v)), _mm_mul_pd(_mm_load_pd(c.a1 + v), Y1)),
          _mm_mul_pd(_mm_load_pd(c.a2 + v), Y2));
      _mm_store_pd(c.y2 + v, Y1);
      _mm_store_pd(c.y1 + v, y);
      prev = Y1;
    }
    x[t - (S - 1)] = c.y1[S - 1];
  }
}
#endif

#if defined(BLOCK_AVX_DISPATCH)
// Four sections to a register.
BLOCK_TARGET_AVX void SteadyAvx(Cascade& c, double* x, int tFrom, int tTo, int S) {
  const int nEnd = 4 * ((S + 3) / 4);
  for (int t = tFrom; t < tTo; ++t) {
    __m256d prev = _mm256_set_pd(x[t], 0.0, 0.0, 0.0);  // its top lane feeds section 0
    for (int v = 0; v < nEnd; v += 4) {
      const __m256d Y1 = _mm256_load_pd(c.y1 + v), Y2 = _mm256_load_pd(c.y2 + v);
      // Outputs of sections v-1 .. v+2: prev[3], Y1[0], Y1[1], Y1[2].
      const __m256d mid = _mm256_permute2f128_pd(prev, Y1, 0x21);
      const __m256d in = _mm256_shuffle_pd(mid, Y1, 0x5);
      const __m256d y = _mm256_sub_pd(_mm256_sub_pd(_mm256_mul_pd(in, _mm256_load_pd(c.g + v)),
                                                    _mm256_mul_pd(_mm256_load_pd(c.a1 + v), Y1)),
                                      _mm256_mul_pd(_mm256_load_pd(c.a2 + v), Y2));
      _mm256_store_pd(c.y2 + v, Y1);
      _mm256_store_pd(c.y1 + v, y);
      prev = Y1;
    }
    x[t - (S - 1)] = c.y1[S - 1];
  }
}
#endif

}  // namespace

void BandFilter::RunInterleaved(double* x, int n) {
  const int S = m_iSections;
  Cascade c;
  for (int s = 0; s < S; ++s) {
    const FilterSection& f = m_Sections[s];
    c.g[s] = f.m_dGain, c.a1[s] = f.m_dA1, c.a2[s] = f.m_dA2;
    c.y1[s] = f.m_dY1, c.y2[s] = f.m_dY2;
  }
  // Fill the pipeline: at step t, sections 0..t are busy.
  for (int t = 0; t < S - 1; ++t) c.Step(x[t], 0, t);
#if defined(BLOCK_AVX_DISPATCH)
  if (blk::UseAvx())
    SteadyAvx(c, x, S - 1, n, S);
  else
    SteadySse2(c, x, S - 1, n, S);
#elif defined(__SSE2__)
  SteadySse2(c, x, S - 1, n, S);
#else
  SteadyPlain(c, x, S - 1, n, S);
#endif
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
  // Between two callback calls the samples go through in one run.
  for (int i = 0; i < n;) {
    int iEnd = n;
    if (fnProgress) {
      if (!fnProgress(pProgressArg)) return;
      iEnd = (iStep < n - i) ? i + iStep : n;
    }
    // Both ends of the run through operator[], so that a callback that
    // resized b ends in the range assertion instead of a write outside it.
    b[iEnd - 1];
    double* p = &b[i];
    const int nRun = iEnd - i;
    // Filling and draining the interleaved pipeline pays off beyond a few
    // samples per section.
    if (m_iSections >= 2 && nRun >= 2 * m_iSections)
      RunInterleaved(p, nRun);
    else
      for (int k = 0; k < nRun; ++k) p[k] = Tick(p[k]);
    i = iEnd;
  }
}
