#include "axes/ReadAxes.h"

#include <optional>

#include "AxisFit.h"
#include "AxisTitle.h"
#include "AxisUnit.h"
#include "Components.h"
#include "Grey.h"
#include "LabelNumber.h"
#include "Ocr.h"
#include "PlotBox.h"
#include "ReadLabel.h"
#include "TickLabels.h"
#include "TickMark.h"

namespace axes {

MissingData::MissingData()
    : std::runtime_error("--axes auto needs Tesseract's English data: install tesseract-ocr-eng") {}

Unreadable::Unreadable(const std::string& axis, const std::string& why)
    : std::runtime_error("--axes auto: the " + axis + " axis's labels cannot be read: " + why) {}

namespace {

// Each label read and placed at its tick; labels that read as no number
// left out (the fit then asks for enough of the others).
std::vector<Tick> TicksOf(Ocr& ocr, const Grey& g, const Components& c, const std::vector<Word>& labels,
                          const Box& plot, bool bX) {
  std::vector<Tick> ticks;
  for (const Word& w : labels) {
    const std::optional<LabelNumber> n = ParseLabelNumber(ReadNumberLabel(ocr, g, c, w));
    if (!n) continue;
    ticks.push_back({bX ? XTickAt(g, w.box, plot) : YTickAt(g, MainBox(c, w), plot), n->value});
  }
  return ticks;
}

core::AxisCalibration Fit(const std::vector<Tick>& ticks, const std::string& axis) {
  std::string why;
  const std::optional<core::AxisCalibration> fit = FitAxis(ticks, &why);
  if (!fit) throw Unreadable(axis, why);
  return *fit;
}

}  // namespace

core::Calibration ReadAxes(const pic::TBitmap& bitmap) {
  Ocr ocr;
  const Grey g = ToGrey(bitmap);
  const std::optional<Box> plot = FindPlotBox(g);
  if (!plot) throw Unreadable("x", "no axis lines found");
  const Components c = FindComponents(g);
  const std::vector<int> glyphs = GlyphsOf(c, g.width, g.height);
  const std::vector<Word> xLabels = XLabels(c, glyphs, *plot, g.width);
  const std::vector<Word> yLabels = YLabels(c, glyphs, *plot, g.height);
  core::Calibration cal;
  cal.x = Fit(TicksOf(ocr, g, c, xLabels, *plot, true), "x");
  cal.y = Fit(TicksOf(ocr, g, c, yLabels, *plot, false), "y");
  const AxisUnit xUnit = ParseAxisUnit(XTitle(ocr, g, c, glyphs, *plot, xLabels));
  const AxisUnit yUnit = ParseAxisUnit(YTitle(ocr, g, c, glyphs, *plot, yLabels));
  // Time in seconds.
  if (xUnit.toSeconds > 0) {
    cal.x->dValue1 *= xUnit.toSeconds, cal.x->dValue2 *= xUnit.toSeconds;
    cal.xUnit = "s";
  } else {
    cal.xUnit = xUnit.name;
  }
  cal.yUnit = yUnit.name;
  return cal;
}

}  // namespace axes
