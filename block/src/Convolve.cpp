// Convolve: a true convolution with a kernel Block whose centre tap is element
// GetSize() / 2, samples outside the Block taken as 0, under a progress callback.
//
// The outputs whose taps all lie inside the samples are computed a block of
// neighbouring outputs at a time, one vector lane per output. Each lane adds
// its terms in the order of the plain loop, so the sums are the same bit for bit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "block/Block.h"
#include "Simd.h"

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

constexpr int kAcc = 8;  // accumulators (vector registers) per block of outputs

#if defined(__SSE2__)
constexpr int kBlockSse2 = 2 * kAcc;

// Outputs i .. i + kBlockSse2 - 1, all with every tap inside the samples.
void BlockSse2(const double* x, const double* taps, int h, int i, double* out) {
  __m128d acc[kAcc];
  for (int a = 0; a < kAcc; ++a) acc[a] = _mm_setzero_pd();
  const double* xs = x + (i - h);
  const int nTaps = 2 * h + 1;
  for (int q = 0; q < nTaps; ++q) {
    const __m128d t = _mm_set1_pd(taps[nTaps - 1 - q]);
    const double* xq = xs + q;
    for (int a = 0; a < kAcc; ++a)
      acc[a] = _mm_add_pd(acc[a], _mm_mul_pd(t, _mm_loadu_pd(xq + 2 * a)));
  }
  for (int a = 0; a < kAcc; ++a) _mm_storeu_pd(out + 2 * a, acc[a]);
}
#endif

#if defined(BLOCK_AVX_DISPATCH)
constexpr int kBlockAvx = 4 * kAcc;

BLOCK_TARGET_AVX void BlockAvx(const double* x, const double* taps, int h, int i, double* out) {
  __m256d acc[kAcc];
  for (int a = 0; a < kAcc; ++a) acc[a] = _mm256_setzero_pd();
  const double* xs = x + (i - h);
  const int nTaps = 2 * h + 1;
  for (int q = 0; q < nTaps; ++q) {
    const __m256d t = _mm256_broadcast_sd(taps + (nTaps - 1 - q));
    const double* xq = xs + q;
    for (int a = 0; a < kAcc; ++a)
      acc[a] = _mm256_add_pd(acc[a], _mm256_mul_pd(t, _mm256_loadu_pd(xq + 4 * a)));
  }
  for (int a = 0; a < kAcc; ++a) _mm256_storeu_pd(out + 4 * a, acc[a]);
}
#endif

// Outputs iBegin .. iEnd - 1 into out.
void ConvolveRange(const double* x, int n, const double* taps, int h, double* out, int iBegin,
                   int iEnd) {
  int i = iBegin;
#if defined(__SSE2__)
  // Outputs h .. n - 1 - h see every tap.
  const std::int64_t iInnerEnd = std::min<std::int64_t>(iEnd, std::int64_t{n} - h);
  for (; i < h && i < iEnd; ++i) out[i] = PlainOutput(x, n, taps, h, i);
#if defined(BLOCK_AVX_DISPATCH)
  if (blk::UseAvx())
    for (; i + kBlockAvx <= iInnerEnd; i += kBlockAvx) BlockAvx(x, taps, h, i, out + i);
#endif
  for (; i + kBlockSse2 <= iInnerEnd; i += kBlockSse2) BlockSse2(x, taps, h, i, out + i);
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
  if (n > 0) std::memcpy(x, m_pData.get(), sizeof(double) * std::size_t(n));
  bKernel.SetCheckRange(false);
  for (int m = 0; m < nTaps; ++m) taps[m] = bKernel[m];

  // Between two callback calls the outputs are computed in one run.
  for (int i = 0; i < n;) {
    int iEnd = n;
    if (fnProgress) {
      if (!fnProgress(pProgressArg)) break;
      iEnd = (iStep < n - i) ? i + iStep : n;
    }
    ConvolveRange(x, n, taps, h, m_pData.get(), i, iEnd);
    i = iEnd;
  }
  bKernel.SetCheckRange(true);
  return *this;
}
