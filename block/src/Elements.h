// Allocation of element arrays.
#pragma once

#include <cstddef>

namespace blk {

// An array of n doubles (not initialised), released with DeleteElements (held
// by an ElementsPtr of block/Block.h).
// Large arrays start on a 2 MiB boundary and are offered transparent huge
// pages where the system has them: zero-filling them, reading a file into them
// and writing them out then take far fewer page faults and TLB misses.
double* NewElements(std::size_t n);  // throws std::bad_alloc

// The same, returning nullptr instead of throwing when memory is short.
double* TryNewElements(std::size_t n);

void DeleteElements(double* p);

}  // namespace blk
