// The data of the block benchmarks (bench/peer_*.py make their own alike).
#pragma once

#include <random>

#include "block/Block.h"

// n normally distributed values, z * dScale + dShift, from the given seed.
inline blk::Block Noise(int n, unsigned seed, double dScale, double dShift) {
  blk::Block b(n);
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> dist;
  for (int k = 0; k < n; ++k) b[k] = dist(rng) * dScale + dShift;
  return b;
}
