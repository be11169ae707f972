// The values of the trace command's options: --threshold, --range, --region,
// --pen, --pen-tolerance, --edge, --sheet, --x-axis and --y-axis. Each throws UsageError naming the option
// and the problem.
#pragma once

#include <optional>
#include <string>

#include "core/Calibration.h"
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
// --sheet: "auto", "off" or the corners X1,Y1,X2,Y2,X3,Y3,X4,Y4 (pixels,
// top-left, top-right, bottom-right, bottom-left); none for "off".
struct SheetChoice {
  bool bAuto = false;
  std::optional<trace::Corners> corners;
};
SheetChoice ParseSheet(const std::string& text);
// The options with the sheet chosen: given wins over what --auto implies.
trace::TraceOptions WithSheetChoice(trace::TraceOptions options, const SheetChoice& choice);
// --x-axis's "V1@PX1,V2@PX2": a time axis in seconds growing to the right;
// a log axis is refused (an envelope's time axis is an origin and a step).
core::AxisCalibration ParseXAxis(const std::string& text);
// --y-axis's "V1@PY1,V2@PY2[,log]".
core::AxisCalibration ParseYAxis(const std::string& text);
// Refuses an x axis given with a duration: both would set the time axis.
void CheckTimeAxis(const core::Calibration& calibration, const std::optional<double>& duration);
// "top", "centre" (or "center"), "bottom".
trace::Edge ParseEdge(const std::string& text);

}  // namespace cli
