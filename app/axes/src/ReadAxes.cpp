#include "axes/ReadAxes.h"

#include <cmath>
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

// The ticks of an axis placed two ways: at their tick marks (or grid lines)
// where found, and at their labels' middles, each offset from its tick by
// about the same for all.
struct Placed {
  std::vector<Tick> marked, middles;
};

// Each label read and placed; labels that read as no number left out (the
// fit then asks for enough of the others).
Placed TicksOf(Ocr& ocr, const Grey& g, const Components& c, const std::vector<Word>& labels, const Box& plot,
               bool bX) {
  Placed placed;
  for (const Word& w : labels) {
    std::optional<LabelNumber> n = ParseLabelNumber(ReadNumberLabel(ocr, g, c, w));
    if (!n) n = ParseLabelNumber(ReadNumberLabel(ocr, g, c, w, true));  // read again, glyph apart
    if (!n) continue;
    const Box main = bX ? w.box : TextBox(c, w);
    const std::optional<double> tick = bX ? XTickAt(g, main, plot) : YTickAt(g, main, plot);
    if (tick) placed.marked.push_back({*tick, n->value});
    placed.middles.push_back({bX ? main.CentreX() : main.CentreY(), n->value});
  }
  return placed;
}

// The pixel of value on the axis.
double PixelOf(const core::AxisCalibration& a, double value) {
  auto f = [&](double v) { return a.bLog ? std::log10(v) : v; };
  return a.dPixel1 + (f(value) - f(a.dValue1)) / (f(a.dValue2) - f(a.dValue1)) * (a.dPixel2 - a.dPixel1);
}

// The ticks placed one way for all: at their marks when three or more have
// one, else at the labels' middles; and with two marks only (the ends of a
// frame, say) through those two, when the middles' fit puts them within a
// few pixels of where they are.
core::AxisCalibration Fit(const Placed& placed, const std::string& axis) {
  std::string why;
  // Pixels count from the top: a y axis's values fall as they grow.
  const bool bRising = axis == "x";
  const std::vector<Tick>& m = placed.marked;
  if (m.size() >= static_cast<std::size_t>(kLeastTicks))
    if (const auto fit = FitAxis(m, bRising, &why)) return *fit;
  const std::optional<core::AxisCalibration> fit = FitAxis(placed.middles, bRising, &why);
  if (!fit) throw Unreadable(axis, why);
  const bool bTwo = m.size() == 2 && m[0].value != m[1].value && std::abs(m[1].pixel - m[0].pixel) >= 1 &&
                    (!fit->bLog || (m[0].value > 0 && m[1].value > 0));
  if (bTwo) {
    const double near = std::max(3.0, 0.05 * std::abs(m[1].pixel - m[0].pixel));
    auto agrees = [&](const Tick& t) { return std::abs(PixelOf(*fit, t.value) - t.pixel) <= near; };
    if (agrees(m[0]) && agrees(m[1])) return {m[0].value, m[0].pixel, m[1].value, m[1].pixel, fit->bLog};
  }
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
