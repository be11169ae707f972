// Free helpers of the spectral operations.
#pragma once

namespace blk {

// The exponent M with 2^M == N; N must be a power of two from 1 to 2^30.
int Log2(int N);

}  // namespace blk
