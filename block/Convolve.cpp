// Convolve: a true convolution with a kernel Block whose centre tap is element
// GetSize() / 2, samples outside the Block taken as 0, under a progress callback.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "block/Block.h"

namespace {

// Output i: sum = 0, then for j = -h .. h in increasing order, where 0 <= i+j < n,
// sum += taps[h - j] * x[i + j]. Terms outside the samples are skipped, not added.
double PlainOutput(const double* x, int n, const double* taps, int h, int i) {
  const int jFrom = std::max(-h, -i);
  const int jTo = std::min(h, n - 1 - i);
  double sum = 0.0;
  for (int j = jFrom; j <= jTo; ++j) sum += taps[h - j] * x[i + j];
  return sum;
}

#if defined(__SSE2__)
constexpr int kLanes = 2;
constexpr int kAcc = 8;
constexpr int kBlock = kLanes * kAcc;

// Outputs i .. i + kBlock - 1, all with every tap inside the samples. Each lane
// accumulates its own output with the taps in the order of PlainOutput, so the
// sums are those of the plain loop, bit for bit.
void BlockOfOutputs(const double* x, const double* taps, int h, int i, double* out) {
  __m128d acc[kAcc];
  for (int a = 0; a < kAcc; ++a) acc[a] = _mm_setzero_pd();
  const double* xs = x + (i - h);
  const int nTaps = 2 * h + 1;
  for (int q = 0; q < nTaps; ++q) {
    const __m128d t = _mm_set1_pd(taps[nTaps - 1 - q]);
    const double* xq = xs + q;
    for (int a = 0; a < kAcc; ++a)
      acc[a] = _mm_add_pd(acc[a], _mm_mul_pd(t, _mm_loadu_pd(xq + kLanes * a)));
  }
  for (int a = 0; a < kAcc; ++a) _mm_storeu_pd(out + kLanes * a, acc[a]);
}
#endif

// Outputs iBegin .. iEnd - 1 into out.
void ConvolveRange(const double* x, int n, const double* taps, int h, double* out, int iBegin,
                   int iEnd) {
  int i = iBegin;
#if defined(__SSE2__)
  // Outputs h .. n - 1 - h see every tap.
  const int iInnerFrom = std::max(iBegin, h);
  const long iInnerEnd = std::min<long>(iEnd, long{n} - h);
  for (; i < iInnerFrom && i < iEnd; ++i) out[i] = PlainOutput(x, n, taps, h, i);
  for (; i + kBlock <= iInnerEnd; i += kBlock) BlockOfOutputs(x, taps, h, i, out + i);
#endif
  for (; i < iEnd; ++i) out[i] = PlainOutput(x, n, taps, h, i);
}

}  // namespace

Block& Block::Convolve(Block& bKernel, ProgressCallback fnProgress, void* pProgressArg,
                       int nProgressCalls) {
  const int n = m_iSize;
  const int h = bKernel.GetSize() / 2;
  const int nTaps = 2 * h + 1;
  int iStep = (nProgressCalls != 0) ? std::abs(n / nProgressCalls) : 1;
  if (iStep == 0) iStep = 1;

  // The samples as they were, then the taps; with an even kernel the last tap
  // lies outside it and reads as 0.
  std::unique_ptr<double[]> pWork(new double[std::size_t(n) + std::size_t(nTaps)]);
  double* x = pWork.get();
  double* taps = x + n;
  if (n > 0) std::memcpy(x, m_pData, sizeof(double) * std::size_t(n));
  bKernel.SetCheckRange(false);
  for (int m = 0; m < nTaps; ++m) taps[m] = bKernel[m];

  // Between two callback calls the outputs are computed in one run.
  for (int i = 0; i < n;) {
    int iEnd = n;
    if (fnProgress) {
      if (!fnProgress(pProgressArg)) break;
      iEnd = (iStep < n - i) ? i + iStep : n;
    }
    ConvolveRange(x, n, taps, h, m_pData, i, iEnd);
    i = iEnd;
  }
  bKernel.SetCheckRange(true);
  return *this;
}
