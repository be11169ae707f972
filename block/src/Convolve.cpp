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

#include "block/Block.h"
#include "ProgressSteps.h"
#include "Simd.h"

namespace blk {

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

// Outputs i .. i + 8 N - 1, all with every tap inside the samples, one
// vector lane per output. The eight accumulators are named locals, not an
// array, so that they stay in registers across the taps.
template <int N>
BLOCK_VECTOR_INLINE void BlockOutputs(const double* x, const double* taps, int h, int i,
                                      double* out) {
  using V = typename blk::Lanes<N>::V;
  V a0 = {}, a1 = {}, a2 = {}, a3 = {}, a4 = {}, a5 = {}, a6 = {}, a7 = {};
  const double* xs = x + (i - h);
  const int nTaps = 2 * h + 1;
  for (int q = 0; q < nTaps; ++q) {
    V t;
    for (int l = 0; l < N; ++l) t[l] = taps[nTaps - 1 - q];
    const double* xq = xs + q;
    a0 += t * BLOCK_LOAD(N, xq);
    a1 += t * BLOCK_LOAD(N, xq + N);
    a2 += t * BLOCK_LOAD(N, xq + 2 * N);
    a3 += t * BLOCK_LOAD(N, xq + 3 * N);
    a4 += t * BLOCK_LOAD(N, xq + 4 * N);
    a5 += t * BLOCK_LOAD(N, xq + 5 * N);
    a6 += t * BLOCK_LOAD(N, xq + 6 * N);
    a7 += t * BLOCK_LOAD(N, xq + 7 * N);
  }
  BLOCK_STORE(N, out, a0);
  BLOCK_STORE(N, out + N, a1);
  BLOCK_STORE(N, out + 2 * N, a2);
  BLOCK_STORE(N, out + 3 * N, a3);
  BLOCK_STORE(N, out + 4 * N, a4);
  BLOCK_STORE(N, out + 5 * N, a5);
  BLOCK_STORE(N, out + 6 * N, a6);
  BLOCK_STORE(N, out + 7 * N, a7);
}

// Outputs iBegin .. iEnd - 1 into out.
template <int N>
BLOCK_VECTOR_INLINE void ConvolveRangeOf(const double* x, int n, const double* taps, int h,
                                         double* out, int iBegin, int iEnd) {
  constexpr int kBlock = 8 * N;
  int i = iBegin;
  // Outputs h .. n - 1 - h see every tap.
  const std::int64_t iInnerEnd = std::min<std::int64_t>(iEnd, std::int64_t{n} - h);
  for (; i < h && i < iEnd; ++i) out[i] = PlainOutput(x, n, taps, h, i);
  for (; i + kBlock <= iInnerEnd; i += kBlock) BlockOutputs<N>(x, taps, h, i, out + i);
  for (; i < iEnd; ++i) out[i] = PlainOutput(x, n, taps, h, i);
}

}  // namespace

#if defined(BLOCK_VERSIONS)
BLOCK_BASELINE void ConvolveRange(const double* x, int n, const double* taps, int h, double* out,
                                  int iBegin, int iEnd) {
  blk::ConvolveRangeOf<2>(x, n, taps, h, out, iBegin, iEnd);
}
BLOCK_AVX void ConvolveRange(const double* x, int n, const double* taps, int h, double* out,
                             int iBegin, int iEnd) {
  blk::ConvolveRangeOf<4>(x, n, taps, h, out, iBegin, iEnd);
}
#else
void ConvolveRange(const double* x, int n, const double* taps, int h, double* out, int iBegin,
                   int iEnd) {
  blk::ConvolveRangeOf<2>(x, n, taps, h, out, iBegin, iEnd);
}
#endif

Block& Block::Convolve(Block& bKernel, ProgressCallback fnProgress, void* pProgressArg,
                       int nProgressCalls) {
  const int n = m_iSize;
  const int h = bKernel.GetSize() / 2;
  const int nTaps = 2 * h + 1;
  // The samples as they were, then the taps; with an even kernel the last tap
  // lies outside it and reads as 0.
  std::unique_ptr<double[]> pWork(new double[std::size_t(n) + std::size_t(nTaps)]);
  double* x = pWork.get();
  double* taps = x + n;
  if (n > 0) std::memcpy(x, m_pData.get(), sizeof(double) * std::size_t(n));
  bKernel.SetCheckRange(false);
  for (int m = 0; m < nTaps; ++m) taps[m] = bKernel[m];

  // Between two callback calls the outputs are computed in one run.
  blk::RunInProgressSteps(n, fnProgress, pProgressArg, nProgressCalls, [&](int i, int iEnd) {
    BLOCK_ASSERT_TEXT(iEnd <= m_iSize, "iEnd<=m_iSize (the progress callback shrank the Block)",
                      "Convolve.cpp", __LINE__);
    blk::ConvolveRange(x, n, taps, h, m_pData.get(), i, iEnd);
  });
  bKernel.SetCheckRange(true);
  return *this;
}

}  // namespace blk
