// One picture through the whole of `imgenv trace`: read, traced, shaped and
// saved as an envelope file, and plotted when asked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Run.h"

#include "ExportOptions.h"

namespace cli {

struct TraceSettings {
  core::Request request;      // the trace and its shaping
  exports::ExportChoice out;  // the time axis, the points and the output's format
  // When set, traces the picture instead of the request's options (a found
  // curve); the envelope is shaped by the request as ever.
  std::function<trace::TraceResult(const std::string&)> tracer;
};

struct TraceOutcome {
  int nValues = 0;    // values saved
  std::string error;  // empty on success; else names the picture and the reason
  std::string note;   // a plot that was asked for and cannot be drawn
  bool bUntimed = false;  // the export took the envelope as lasting exports::kUntimedSeconds
  std::vector<std::string> warnings;  // each names the picture and the likely cause
  std::string used;   // what the trace used: region, pen, edge, origin
};

// Traces picture and saves its envelope as output (in the format that s.out
// and output's extension give) and, unless plot is empty, its plot as the PNG
// plot, each through a temporary file beside it (or to standard output for
// "-"); both are written before either is renamed into place. On failure
// nothing has been written and existing files are untouched. Messages name
// the picture as shown (the user's name for it: "standard input" for a copy
// of it). Never throws.
TraceOutcome TracePicture(const std::string& picture, const std::string& shown,
                          const std::string& output, const std::string& plot,
                          const TraceSettings& s);

}  // namespace cli
