// One picture through the whole of `imgenv trace`: read, traced, shaped and
// saved as an envelope file.
#pragma once

#include <string>

namespace cli {

struct TraceSettings {
  double dThreshold = 0.5;  // a pixel is dark below this luminance, 0 .. 1
  bool bDecibel = true;     // map onto decibels and convert to power ratios
  double dRange = 60.0;     // the decibel range; 0 keeps the heights in pixels
};

struct TraceOutcome {
  int nValues = 0;    // values saved
  std::string error;  // empty on success; else names the picture and the reason
};

// Traces picture and saves its envelope as output through a temporary file
// beside it. On failure nothing has been written and output is untouched.
// Never throws.
TraceOutcome TracePicture(const std::string& picture, const std::string& output,
                          const TraceSettings& s);

}  // namespace cli
