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
#include "OffsetText.h"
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

// How many characters the text holds, not counting a '^' (UTF-8 code
// points): each glyph of an offset text is one of them.
std::size_t Characters(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
    return ch != '^' && (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  }));
}

// The axis's offset or multiplier text read, when there is one; one that is
// there but reads as none, or as more or fewer characters than it has
// glyphs, refuses the axis: its labels' values would all be off together.
std::optional<AxisOffset> OffsetOf(Ocr& ocr, const Grey& g, const Components& c, const std::optional<Word>& w,
                                   const char* axis) {
  if (!w) return std::nullopt;
  auto read = [&](const std::string& text) {
    const std::optional<AxisOffset> o = ParseOffsetText(text);
    return o && Characters(text) == w->parts.size() ? o : std::nullopt;
  };
  const std::string line = ReadNumberLabel(ocr, g, c, *w);
  if (const std::optional<AxisOffset> o = read(line)) return o;
  // As for a label: the first glyph read apart where that only adds the
  // one glyph the line reading dropped ("e-5" for "1e-5").
  const std::string apart = ReadNumberLabel(ocr, g, c, *w, true);
  const std::optional<AxisOffset> o = read(apart);
  if (!o || apart.size() != line.size() + 1 || !apart.ends_with(line))
    throw Unreadable(axis, "its offset or multiplier text cannot be read (read \"" + line + "\")");
  return o;
}

// The labels' values taken with the axis's offset text.
void Apply(const std::optional<AxisOffset>& o, core::AxisCalibration& axis, const char* name) {
  if (!o) return;
  // A log axis's labels are whole values; a text beside one is no offset.
  if (axis.bLog) throw Unreadable(name, "an offset or multiplier text beside a log axis");
  axis.dValue1 = axis.dValue1 * o->scale + o->shift;
  axis.dValue2 = axis.dValue2 * o->scale + o->shift;
}

// The glyphs without the word's: an offset text is not part of a title.
std::vector<int> Without(std::vector<int> glyphs, const std::optional<Word>& w) {
  if (w) std::erase_if(glyphs, [&](int i) { return std::find(w->parts.begin(), w->parts.end(), i) != w->parts.end(); });
  return glyphs;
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
  const std::optional<Word> xOffset = XOffsetWord(c, glyphs, *plot, xLabels);
  const std::optional<Word> yOffset = YOffsetWord(g, c, glyphs, *plot, yLabels);
  core::Calibration cal;
  cal.x = FitPlaced(TicksOf(ocr, g, c, xLabels, *plot, true), "x", plot->left, plot->right);
  cal.y = FitPlaced(TicksOf(ocr, g, c, yLabels, *plot, false), "y", plot->top, plot->bottom);
  Apply(OffsetOf(ocr, g, c, xOffset, "x"), *cal.x, "x");
  Apply(OffsetOf(ocr, g, c, yOffset, "y"), *cal.y, "y");
  const std::vector<int> titleGlyphs = Without(Without(glyphs, xOffset), yOffset);
  const AxisUnit xUnit = ParseAxisUnit(XTitle(ocr, g, c, titleGlyphs, *plot, xLabels));
  const AxisUnit yUnit = ParseAxisUnit(YTitle(ocr, g, c, titleGlyphs, *plot, yLabels));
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
