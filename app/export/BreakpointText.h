// Internal to Encode: breakpoints as text in each style.
#pragma once

#include <vector>

#include "app/export/Export.h"

namespace exports {

// points holds at least one breakpoint.
void WriteBreakpoints(const std::vector<Breakpoint>& points, Style eStyle, ByteSink& sink);

}  // namespace exports
