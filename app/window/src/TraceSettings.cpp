#include "TraceSettings.h"

namespace window {
namespace {

bool SameAxis(const std::optional<core::AxisCalibration>& a, const std::optional<core::AxisCalibration>& b) {
  if (!a || !b) return !a && !b;
  return a->dValue1 == b->dValue1 && a->dPixel1 == b->dPixel1 && a->dValue2 == b->dValue2 &&
         a->dPixel2 == b->dPixel2 && a->bLog == b->bLog;
}

bool SameCalibration(const core::Calibration& a, const core::Calibration& b) {
  return SameAxis(a.x, b.x) && SameAxis(a.y, b.y) && a.xUnit == b.xUnit && a.yUnit == b.yUnit;
}

// Each setting of the value once, with the name of its change.
template <class Visit>
void ForEachSetting(const TTraceSettings& a, const TTraceSettings& b, Visit visit) {
  const trace::TraceOptions& x = a.request.options;
  const trace::TraceOptions& y = b.request.options;
  visit("Threshold", x.dThreshold == y.dThreshold && a.threshold == b.threshold);
  visit("Region", x.region == y.region && x.bRegionAuto == y.bRegionAuto);
  visit("Pen", x.pen == y.pen && x.bPenAuto == y.bPenAuto);
  visit("Pen Tolerance", x.dPenTolerance == y.dPenTolerance);
  visit("Edge", x.edge == y.edge);
  visit("Trim", x.bTrim == y.bTrim);
  visit("Curve", x.bCurves == y.bCurves && x.curves == y.curves);
  // Each stroke of the brush makes a new mask: the same mask is the same
  // object.
  visit("Mask", x.mask == y.mask);
  visit("Sheet", x.sheet == y.sheet && x.bSheetAuto == y.bSheetAuto);
  visit("Calibration", SameCalibration(a.request.calibration, b.request.calibration));
  visit("Log", a.request.shaping.bDecibel == b.request.shaping.bDecibel);
  visit("Range", a.request.shaping.dRange == b.request.shaping.dRange);
}

}  // namespace

bool operator==(const TTraceSettings& a, const TTraceSettings& b) {
  bool same = true;
  ForEachSetting(a, b, [&](const char*, bool bSame) { same = same && bSame; });
  return same;
}

QString ChangeName(const TTraceSettings& before, const TTraceSettings& after) {
  QString name;
  int changed = 0;
  ForEachSetting(before, after, [&](const char* setting, bool bSame) {
    if (bSame) return;
    name = setting;
    ++changed;
  });
  // Auto sets the region, the pen and trimming at once.
  return changed == 1 ? name : QString("Settings");
}

}  // namespace window
