// Internal to Encode: breakpoints as text in each style.
#pragma once

#include "export/Export.h"
#include "Selection.h"

namespace exports {

// The breakpoints of s that selection keeps (at least one), their times and
// durations as whole multiples of the step.
void WriteBreakpoints(const Series& s, const Selection& selection, Style eStyle, ByteSink& sink);

// The most arguments that one linseg or expseg takes: Csound 6.18 refuses
// 1999 ("more than the 1999 allowed"), and the count is odd.
constexpr std::size_t kCsoundArguments = 1997;

}  // namespace exports
