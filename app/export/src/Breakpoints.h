// Internal to the exports: the simplifier by the indices of the values it
// keeps, so that the text formats can give times and durations as whole
// multiples of the step.
#pragma once

#include <cstddef>
#include <vector>

namespace exports {

// The first and the last index and those between that keep every value
// within e of the segments; values holds at least one value.
std::vector<std::size_t> BreakpointIndices(const std::vector<double>& values, double e);
// At most nSegments (>= 1) segments, the error as low as found.
std::vector<std::size_t> SegmentIndices(const std::vector<double>& values, int nSegments);

}  // namespace exports
