// Vector code of the block library, written once with the compiler's vector
// types: four doubles to a vector. Functions marked BLOCK_VECTOR_CLONES are
// compiled twice on x86-64, for AVX and for the SSE2 baseline, and the
// processor's best is picked when the program is loaded. Both do the same
// operations in the same order, so their results are the same bit for bit.
#pragma once

#include <cstdint>

namespace blk {

using V4 = double __attribute__((vector_size(32)));
using I4 = std::int32_t __attribute__((vector_size(16)));
// The same, for loads and stores at any address of a double array.
using V4Unaligned = double __attribute__((vector_size(32), aligned(8), may_alias));

inline constexpr int kV4 = 4;

}  // namespace blk

#define BLOCK_LOAD4(p) (*reinterpret_cast<const ::blk::V4Unaligned*>(p))
#define BLOCK_STORE4(p, v) (*reinterpret_cast<::blk::V4Unaligned*>(p) = (v))

// For the helpers of a cloned function: inlined into each clone, so that
// they are compiled for its instruction set.
#define BLOCK_VECTOR_INLINE [[gnu::always_inline]] inline

#if defined(__x86_64__) && defined(__GNUC__)
#define BLOCK_VECTOR_CLONES __attribute__((target_clones("avx", "default")))
#else
#define BLOCK_VECTOR_CLONES
#endif
