// The values of the trace command's options: --threshold, --range, --region,
// --pen, --pen-tolerance and --edge. Each throws UsageError naming the option
// and the problem.
#pragma once

#include <string>

#include "core/TraceOptions.h"

namespace cli {

// Ranges are checked and shown to three decimals, all below the first range
// whose powers overflow.
double RangeLimit();

// Above 0 and at most 1.
double ParseThreshold(const std::string& text);
// At least 0 and below RangeLimit() dB.
double ParseRange(const std::string& text);

// "X,Y,W,H" (whole numbers, W and H at least 1) or "auto".
void ParseRegion(const std::string& text, trace::TraceOptions& o);
// "#rrggbb", a colour name or "auto".
void ParsePen(const std::string& text, trace::TraceOptions& o);
// A CIE76 distance 0 .. 100.
double ParsePenTolerance(const std::string& text);
// "top", "centre" (or "center"), "bottom".
trace::Edge ParseEdge(const std::string& text);

}  // namespace cli
