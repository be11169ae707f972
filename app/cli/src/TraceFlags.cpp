// The values of --threshold, --range, --region, --pen, --pen-tolerance, --edge,
// --sheet, --x-axis and --y-axis.
#include "TraceFlags.h"

#include <cmath>

#include "core/Colour.h"
#include "core/Envelope.h"
#include "core/OptionRules.h"
#include "Format.h"
#include "Options.h"

namespace cli {

// Rounded down to three decimals, so the limit reads well in messages and never exceeds the real
// one: 12.3456 would become 12.345.
double RangeLimit() { return std::floor(OverflowingRange() * 1000) / 1000; }

double ParseThreshold(const std::string& text) {
  const double d = ParseReal("--threshold", text);
  // Written as a negated range so that a NaN, for which every comparison is false, would be
  // refused too. The other real-valued options here are tested the same way.
  if (!(d > 0 && d <= 1))
    throw UsageError("--threshold " + text +
                     ": give a threshold above 0 and at most 1 (1: every pixel darker than "
                     "white is dark)");
  return d;
}

double ParseRange(const std::string& text) {
  const double d = ParseReal("--range", text);
  // 0 is allowed, the limit itself is not.
  if (!(d >= 0 && d < RangeLimit()))
    throw UsageError("--range " + text + ": give a range of at least 0 and below " +
                     Shortest(RangeLimit()) + " dB, beyond which the powers 10^(DB/10) overflow");
  return d;
}

// A rectangle and auto replace each other: each form clears the other, so after several calls the
// last one holds.
void ParseRegion(const std::string& text, trace::TraceOptions& o) {
  if (text == "auto") {
    o.bRegionAuto = true;
    o.region.reset();
    return;
  }
  int values[4];
  std::size_t at = 0;
  // Three numbers end at a comma and the fourth at the end of the text. "1,2,3" fails at the
  // third, which finds no comma after it; "1,2,3,4,5" fails at the fourth, which still finds one.
  for (int i = 0; i < 4; ++i) {
    const std::size_t end = i < 3 ? text.find(',', at) : text.size();
    if (end == std::string::npos || (i == 3 && text.find(',', at) != std::string::npos))
      throw UsageError("--region " + text + ": give X,Y,W,H or auto");
    values[i] = ParseCount("--region", text.substr(at, end - at));
    at = end + 1;
  }
  // X and Y may be 0, the picture's first column and row. Whether the region fits the picture is
  // not checked here, as no picture is known yet.
  if (values[2] == 0 || values[3] == 0)
    throw UsageError("--region " + text + ": the region is empty");
  o.region = trace::Rect{values[0], values[1], values[2], values[3]};
  o.bRegionAuto = false;
}

// Keeps pen and bPenAuto exclusive in the way ParseRegion does for the region.
void ParsePen(const std::string& text, trace::TraceOptions& o) {
  if (text == "auto") {
    o.bPenAuto = true;
    o.pen.reset();
    return;
  }
  const std::optional<std::uint32_t> pen = colour::Parse(text);
  if (!pen)
    throw UsageError("--pen " + text + ": not a colour; give #rrggbb, a name such as navy, or auto");
  o.pen = pen;
  o.bPenAuto = false;
}

double ParsePenTolerance(const std::string& text) {
  const double d = ParseReal("--pen-tolerance", text);
  if (!(d >= 0.0 && d <= trace::kMaxPenTolerance))
    throw UsageError("--pen-tolerance " + text + ": give a colour distance from 0 to 100");
  return d;
}

SheetChoice ParseSheet(const std::string& text) {
  if (text == "auto") return {true, std::nullopt};
  // "off" is the choice with neither auto nor corners, which WithSheetChoice turns into
  // WithoutSheet.
  if (text == "off") return {};
  trace::Corners corners;
  std::size_t at = 0;
  // The walk of ParseRegion over as many values as corners.xy holds, but read as reals, so a
  // corner may lie between pixels.
  for (std::size_t i = 0; i < corners.xy.size(); ++i) {
    const std::size_t end = i + 1 < corners.xy.size() ? text.find(',', at) : text.size();
    if (end == std::string::npos || (i + 1 == corners.xy.size() && text.find(',', at) != std::string::npos))
      throw UsageError("--sheet " + text + ": give auto, off or the corners X1,Y1,X2,Y2,X3,Y3,X4,Y4");
    corners.xy[i] = ParseReal("--sheet", text.substr(at, end - at));
    at = end + 1;
  }
  return {false, corners};
}

trace::TraceOptions WithSheetChoice(trace::TraceOptions options, const SheetChoice& choice) {
  // Corners take precedence over bAuto.
  if (choice.corners) return core::WithSheet(options, *choice.corners);
  return choice.bAuto ? core::WithSheetAuto(options) : core::WithoutSheet(options);
}

namespace {

core::AxisCalibration ParseAxis(const char* szOption, const std::string& text) {
  std::string why;
  const std::optional<core::AxisCalibration> axis = core::ParseAxisCalibration(text, &why);
  if (!axis) throw UsageError(std::string(szOption) + " " + text + ": " + why);
  return *axis;
}

}  // namespace

core::AxisCalibration ParseXAxis(const std::string& text) {
  const core::AxisCalibration axis = ParseAxis("--x-axis", text);
  if (axis.bLog)
    throw UsageError("--x-axis " + text +
                     ": an envelope's time axis is an origin and a step, which a log axis is not; "
                     "give a linear x axis");
  // The sign of the time per pixel, so the two points may come in either order: pixels 100 and 500
  // at times 0 and 2 give 2/400, and swapped -2/-400, both 0.005. Equal times give 0 and are
  // refused.
  if ((axis.dValue2 - axis.dValue1) / (axis.dPixel2 - axis.dPixel1) <= 0.0)
    throw UsageError("--x-axis " + text + ": the times must grow from left to right");
  return axis;
}

core::AxisCalibration ParseYAxis(const std::string& text) { return ParseAxis("--y-axis", text); }

// Called once the whole command line is parsed, since the two options may come in either order.
// Only the x axis conflicts; a y axis goes with --duration.
void CheckTimeAxis(const core::Calibration& calibration, const std::optional<double>& duration) {
  if (calibration.x && duration) throw UsageError("--duration and --x-axis both give the time axis: give one");
}

trace::Edge ParseEdge(const std::string& text) {
  if (text == "top") return trace::Edge::kTop;
  if (text == "centre" || text == "center") return trace::Edge::kCentre;
  if (text == "bottom") return trace::Edge::kBottom;
  throw UsageError("--edge " + text + ": give top, centre or bottom");
}

}  // namespace cli
