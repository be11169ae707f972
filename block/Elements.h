// Allocation of element arrays.
#pragma once

#include <cstddef>

namespace blk {

// A new double[n] (not initialised). Large arrays are offered transparent huge
// pages where the system has them: zero-filling and reading a file into them
// then takes far fewer page faults. Released with delete[].
double* NewElements(std::size_t n);

// The same, returning nullptr instead of throwing when memory is short.
double* TryNewElements(std::size_t n);

}  // namespace blk
