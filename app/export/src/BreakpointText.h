// Internal to Encode: breakpoints as text in each style.
#pragma once

#include <cstddef>
#include <vector>

#include "export/Export.h"

namespace exports {

// The values of s at the indices at (at least one, increasing), their times
// and durations as whole multiples of the step.
void WriteBreakpoints(const Series& s, const std::vector<std::size_t>& at, Style eStyle,
                      ByteSink& sink);

}  // namespace exports
