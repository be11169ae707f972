#include "axes/ReadAxes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "AxisTitle.h"
#include "AxisUnit.h"
#include "Components.h"
#include "Grey.h"
#include "LabelNumber.h"
#include "Ocr.h"
#include "PlacedFit.h"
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

// Whether the text has as many decimal points or commas before any '^' as
// the word shows: "10" read for "1.0" is misread.
bool SeparatorsAgree(const std::string& text, const Components& c, const Word& w) {
  const std::string main = text.substr(0, text.find('^'));
  return static_cast<std::size_t>(std::count_if(main.begin(), main.end(), [](char ch) { return ch == '.' || ch == ','; })) ==
         Separators(c, w);
}

// A label's number as its line reading gives it, else as the reading with
// its first glyph apart gives it where that only adds the one glyph the line
// reading dropped ("e-3" for "1e-3"): a second reading that differs in other
// glyphs too is no likelier right than the first. Either with the decimal
// points the word shows.
std::optional<LabelNumber> LabelValue(Ocr& ocr, const Grey& g, const Components& c, const Word& w) {
  const std::string line = ReadNumberLabel(ocr, g, c, w);
  if (const std::optional<LabelNumber> n = ParseLabelNumber(line)) {
    if (SeparatorsAgree(line, c, w)) return n;
    return std::nullopt;
  }
  const std::string apart = ReadNumberLabel(ocr, g, c, w, true);
  if (apart.size() != line.size() + 1 || !apart.ends_with(line) || !SeparatorsAgree(apart, c, w)) return std::nullopt;
  return ParseLabelNumber(apart);
}

// Each label read and placed; labels that read as no number left out (the
// fit then asks for enough of the others).
std::vector<Placed> TicksOf(Ocr& ocr, const Grey& g, const Components& c, const std::vector<Word>& labels,
                            const Box& plot, bool bX) {
  std::vector<Placed> placed;
  for (const Word& w : labels) {
    const std::optional<LabelNumber> n = LabelValue(ocr, g, c, w);
    if (!n) continue;
    const Box main = bX ? w.box : TextBox(c, w);
    const std::optional<double> tick = bX ? XTickAt(g, main, plot) : YTickAt(g, main, plot);
    placed.push_back({bX ? main.CentreX() : main.CentreY(), tick, n->value, static_cast<double>(main.Height())});
  }
  return placed;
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
  cal.x = FitPlaced(TicksOf(ocr, g, c, xLabels, *plot, true), "x", plot->left, plot->right);
  cal.y = FitPlaced(TicksOf(ocr, g, c, yLabels, *plot, false), "y", plot->top, plot->bottom);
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
