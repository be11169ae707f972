// The extremes of many values at a time, for the commands that stream a
// file's values.
#pragma once

#include <cstddef>

namespace cli {

// Sets lo and hi to the smallest and the largest of p[0..n-1] that is not
// NaN (+inf and -inf when there is none). Returns false when one of the
// values is not finite.
bool Extremes(const double* p, std::size_t n, double& lo, double& hi);

// The index of the first of p[0..] that equals v (which must be there): of
// 0 and -0, the one a scan with strict comparisons keeps.
std::size_t FirstEqual(const double* p, double v);

}  // namespace cli
