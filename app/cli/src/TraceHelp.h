// The help text of imgenv trace, with the real bounds of its options.
#pragma once

#include <string>

namespace cli {

// dRangeLimit: the first decibel range that is refused (its powers overflow).
std::string TraceHelp(double dRangeLimit);

}  // namespace cli
