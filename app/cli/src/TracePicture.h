// One picture through the whole of `imgenv trace`: read, traced, shaped and
// saved as an envelope file, and plotted when asked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/TraceOptions.h"

#include "ExportOptions.h"

namespace cli {

struct TraceSettings {
  double dThreshold = 0.5;  // a pixel is dark below this luminance, 0 .. 1
  bool bDecibel = true;     // map onto decibels and convert to power ratios
  double dRange = 60.0;     // the decibel range; 0 keeps the heights in pixels
  trace::TraceOptions options;  // region, pen, edge, trim (threshold: dThreshold)
  exports::ExportChoice out;         // the time axis, the points and the output's format
  // When set, traces the picture instead of the options (a found curve).
  std::function<trace::TraceResult(const std::string&)> tracer;
};

struct TraceOutcome {
  int nValues = 0;    // values saved
  std::string error;  // empty on success; else names the picture and the reason
  std::string note;   // a plot that was asked for and cannot be drawn
  std::vector<std::string> warnings;  // each names the picture and the likely cause
  std::string used;   // what the trace used: region, pen, edge, origin
};

// Traces picture and saves its envelope as output (in the format that s.out
// and output's extension give) and, unless plot is empty, its plot as the PNG
// plot, each through a temporary file beside it (or to standard output for
// "-"); both are written before either is renamed into place. On failure
// nothing has been written and existing files are untouched. Never throws.
TraceOutcome TracePicture(const std::string& picture, const std::string& output,
                          const std::string& plot, const TraceSettings& s);

}  // namespace cli
