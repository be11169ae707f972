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

// Outputs i .. i + kBlock - 1, all with every tap inside the samples, one
// vector lane per output. The eight accumulators are named locals, not an
// array, so that they stay in registers across the taps.
constexpr int kBlock = 8 * blk::kV4;

BLOCK_VECTOR_INLINE void BlockOutputs(const double* x, const double* taps, int h, int i, double* out) {
  using blk::V4;
  V4 a0 = {}, a1 = {}, a2 = {}, a3 = {}, a4 = {}, a5 = {}, a6 = {}, a7 = {};
  const double* xs = x + (i - h);
  const int nTaps = 2 * h + 1;
  for (int q = 0; q < nTaps; ++q) {
    const double d = taps[nTaps - 1 - q];
    const V4 t = {d, d, d, d};
    const double* xq = xs + q;
    a0 += t * BLOCK_LOAD4(xq);
    a1 += t * BLOCK_LOAD4(xq + 4);
    a2 += t * BLOCK_LOAD4(xq + 8);
    a3 += t * BLOCK_LOAD4(xq + 12);
    a4 += t * BLOCK_LOAD4(xq + 16);
    a5 += t * BLOCK_LOAD4(xq + 20);
    a6 += t * BLOCK_LOAD4(xq + 24);
    a7 += t * BLOCK_LOAD4(xq + 28);
  }
  BLOCK_STORE4(out, a0);
  BLOCK_STORE4(out + 4, a1);
  BLOCK_STORE4(out + 8, a2);
  BLOCK_STORE4(out + 12, a3);
  BLOCK_STORE4(out + 16, a4);
  BLOCK_STORE4(out + 20, a5);
  BLOCK_STORE4(out + 24, a6);
  BLOCK_STORE4(out + 28, a7);
}

// Outputs iBegin .. iEnd - 1 into out.
BLOCK_VECTOR_CLONES void ConvolveRange(const double* x, int n, const double* taps, int h,
                                       double* out, int iBegin, int iEnd) {
  int i = iBegin;
  // Outputs h .. n - 1 - h see every tap.
  const std::int64_t iInnerEnd = std::min<std::int64_t>(iEnd, std::int64_t{n} - h);
  for (; i < h && i < iEnd; ++i) out[i] = PlainOutput(x, n, taps, h, i);
  for (; i + kBlock <= iInnerEnd; i += kBlock) BlockOutputs(x, taps, h, i, out + i);
  for (; i < iEnd; ++i) out[i] = PlainOutput(x, n, taps, h, i);
}

}  // namespace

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
    ConvolveRange(x, n, taps, h, m_pData.get(), i, iEnd);
  });
  bKernel.SetCheckRange(true);
  return *this;
}
