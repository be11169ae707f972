// Vector code of the block library, written once with the compiler's vector
// types as templates on the number of lanes. Each kernel has two versions on
// x86-64, chosen by the processor when the program is loaded: two lanes (the
// SSE2 every such processor has) and four (AVX). Both do the same operations
// in the same order, so their results are the same bit for bit.
#pragma once

#include <cstdint>

namespace blk {

template <int N>
struct Lanes;

// Unaligned is declared with typedef: Clang keeps the lowered alignment of a
// typedef's attributes, but not of an alias declaration's, and would load with
// aligned instructions from any address.
template <>
struct Lanes<2> {
  using V = double __attribute__((vector_size(16)));
  typedef double Unaligned __attribute__((vector_size(16), aligned(8), may_alias));
  using I = std::int32_t __attribute__((vector_size(8)));
};

template <>
struct Lanes<4> {
  using V = double __attribute__((vector_size(32)));
  typedef double Unaligned __attribute__((vector_size(32), aligned(8), may_alias));
  using I = std::int32_t __attribute__((vector_size(16)));
};
static_assert(alignof(Lanes<2>::Unaligned) == alignof(double) &&
              alignof(Lanes<4>::Unaligned) == alignof(double));

}  // namespace blk

// Loads and stores of N lanes at any address of a double array.
#define BLOCK_LOAD(N, p) (*reinterpret_cast<const typename ::blk::Lanes<N>::Unaligned*>(p))
#define BLOCK_STORE(N, p, v) (*reinterpret_cast<typename ::blk::Lanes<N>::Unaligned*>(p) = (v))

// For the kernels (templates on N): inlined into each version, so that they
// are compiled for its instruction set.
#define BLOCK_VECTOR_INLINE [[gnu::always_inline]] inline

// The two versions of a function: BLOCK_BASELINE for two lanes, BLOCK_AVX for
// four, both declared with the same name and parameters, in namespace blk
// (Clang calls the AVX version of a function with internal linkage unused,
// though it dispatches to it).
#if defined(__x86_64__) && defined(__GNUC__)
#define BLOCK_VERSIONS 1
#define BLOCK_BASELINE __attribute__((target("default")))
#define BLOCK_AVX __attribute__((target("avx")))
#endif
