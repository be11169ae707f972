#include "core/OptionRules.h"

#include "core/Mask.h"

namespace core {

trace::TraceOptions WithAuto(trace::TraceOptions o, bool bOn) {
  o.curves.clear();
  o.bRegionAuto = bOn && !o.region;
  o.bPenAuto = bOn && !o.pen;
  o.bTrim = bOn;
  if (bOn) o.edge = trace::TraceOptions::Auto().edge;
  return o;
}

trace::TraceOptions WithEdge(trace::TraceOptions o, trace::Edge edge) {
  o.edge = edge;
  return o;
}

trace::TraceOptions WithRegion(trace::TraceOptions o, const trace::Rect& region) {
  o.curves.clear();
  o.region = region;
  o.bRegionAuto = false;
  return o;
}

trace::TraceOptions WithWholePicture(trace::TraceOptions o) {
  o.curves.clear();
  o.region.reset();
  o.bRegionAuto = false;
  return o;
}

trace::TraceOptions WithPen(trace::TraceOptions o, std::uint32_t colour) {
  o.curves.clear();
  o.pen = colour;
  o.bPenAuto = false;
  return o;
}

trace::TraceOptions WithDarkPixels(trace::TraceOptions o) {
  o.curves.clear();
  o.pen.reset();
  o.bPenAuto = false;
  return o;
}

trace::TraceOptions WithCurves(trace::TraceOptions o, std::vector<std::size_t> curves) {
  o.curves = std::move(curves);
  return o;
}

trace::TraceOptions WithMask(trace::TraceOptions o, std::shared_ptr<const trace::Mask> mask) {
  o.mask = mask && !mask->Empty() ? std::move(mask) : nullptr;
  return o;
}

trace::TraceOptions WithSheet(trace::TraceOptions o, const trace::Corners& corners) {
  o.sheet = corners;
  o.bSheetAuto = false;
  return o;
}

trace::TraceOptions WithSheetAuto(trace::TraceOptions o) {
  o.sheet.reset();
  o.bSheetAuto = true;
  return o;
}

trace::TraceOptions WithoutSheet(trace::TraceOptions o) {
  o.sheet.reset();
  o.bSheetAuto = false;
  return o;
}

trace::TraceOptions FromCommandLine(trace::TraceOptions given, bool bAuto,
                                    std::optional<trace::Edge> edge) {
  // --trim alone stays: only --auto turns the automatic choices on. --auto
  // alone traces the likeliest of the curves the picture has.
  const bool bCurves = bAuto && !given.region && !given.pen && !given.bRegionAuto && !given.bPenAuto && !edge;
  if (bAuto) given = WithAuto(given, true);
  // The picture prepared too: the trace's columns are then the flattened
  // sheet's, as the command line's envelope and plot show them.
  given.bSheetAuto = given.bSheetAuto || (bAuto && !given.sheet);
  given.bOpacityInk = given.bOpacityInk || bAuto;
  if (edge) given = WithEdge(given, *edge);
  given.bCurves = bCurves;
  return given;
}

}  // namespace core
