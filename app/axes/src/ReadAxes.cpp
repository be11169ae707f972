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
// left out (the fit then asks for enough of the others). The ticks are
// placed all one way, the label's middle offset from its tick by the same
// for all: at their tick marks (or grid lines) when enough labels have one,
// else at the labels' middles.
std::vector<Tick> TicksOf(Ocr& ocr, const Grey& g, const Components& c, const std::vector<Word>& labels,
                          const Box& plot, bool bX) {
  std::vector<Tick> marked, middles;
  for (const Word& w : labels) {
    std::optional<LabelNumber> n = ParseLabelNumber(ReadNumberLabel(ocr, g, c, w));
    if (!n) n = ParseLabelNumber(ReadNumberLabel(ocr, g, c, w, true));  // read again, glyph apart
    if (!n) continue;
    const Box main = bX ? w.box : TextBox(c, w);
    const std::optional<double> tick = bX ? XTickAt(g, main, plot) : YTickAt(g, main, plot);
    if (tick) marked.push_back({*tick, n->value});
    middles.push_back({bX ? main.CentreX() : main.CentreY(), n->value});
  }
  return marked.size() >= static_cast<std::size_t>(kLeastTicks) ? marked : middles;
}

core::AxisCalibration Fit(const std::vector<Tick>& ticks, const std::string& axis) {
  std::string why;
  // Pixels count from the top: a y axis's values fall as they grow.
  const std::optional<core::AxisCalibration> fit = FitAxis(ticks, axis == "x", &why);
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
  const std::vector<Word> yLabels = YLabels(c, glyphs, *plot, g.height);
  const std::vector<Word> xLabels = XLabels(c, glyphs, *plot, g.width, yLabels);
  core::Calibration cal;
  cal.x = Fit(TicksOf(ocr, g, c, xLabels, *plot, true), "x");
  cal.y = Fit(TicksOf(ocr, g, c, yLabels, *plot, false), "y");
  const AxisUnit xUnit = ParseAxisUnit(XTitle(ocr, g, c, glyphs, *plot, xLabels));
  const AxisUnit yUnit = ParseAxisUnit(YTitle(ocr, g, c, glyphs, *plot, yLabels));
  // Time in seconds. The x axis of an envelope is its time: another unit
  // is more likely a misread one than meant, and would scale it silently.
  if (!xUnit.name.empty() && xUnit.toSeconds == 0)
    throw Unreadable("x", "its title names the unit \"" + xUnit.name + "\", not one of time");
  if (xUnit.toSeconds > 0) {
    cal.x->dValue1 *= xUnit.toSeconds, cal.x->dValue2 *= xUnit.toSeconds;
    cal.xUnit = std::string("s");  // not the literal: GCC 12 warns of an overlap that is none
  }
  cal.yUnit = yUnit.name;
  return cal;
}

}  // namespace axes
