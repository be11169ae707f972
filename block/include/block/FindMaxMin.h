// The extreme-value scan shared by FindMaxMin and the plot renderer.
#pragma once

#include "block/Block.h"

namespace blk {

// Extremes of p[iKd..iKf] seeded from p[iKd], with the index of the first
// occurrence of each; iKd > iKf gives p[iKd] twice. Same result as the plain
// ascending scan with strict comparisons, NaNs included.
MaxMin FindMaxMin(const double* p, int iKd, int iKf);

}  // namespace blk
