#include "ReadLabel.h"

#include <algorithm>

namespace axes {

namespace {

// Tesseract reads text of about this height best, with a margin about it.
constexpr int kTextHeight = 40;
constexpr int kMargin = 12;

}  // namespace

Grey WordPicture(const Grey& g, const Components& c, const Word& w, std::size_t from, std::size_t to,
                 bool bTurned) {
  Box b;
  for (std::size_t k = from; k < to; ++k) b.Add(c.boxes[static_cast<std::size_t>(w.parts[k])]);
  // A pixel's edge beside a glyph is kept; ink of other components is not.
  b.left = std::max(0, b.left - 1), b.top = std::max(0, b.top - 1);
  b.right = std::min(g.width - 1, b.right + 1), b.bottom = std::min(g.height - 1, b.bottom + 1);
  Grey crop{b.Width(), b.Height(), std::vector<std::uint8_t>(static_cast<std::size_t>(b.Width()) * static_cast<std::size_t>(b.Height()), 255)};
  const std::vector<int> mine(w.parts.begin() + static_cast<std::ptrdiff_t>(from), w.parts.begin() + static_cast<std::ptrdiff_t>(to));
  for (int y = b.top; y <= b.bottom; ++y)
    for (int x = b.left; x <= b.right; ++x) {
      const std::int32_t l = c.label[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) + static_cast<std::size_t>(x)];
      if (l < 0 || std::find(mine.begin(), mine.end(), l) != mine.end()) crop.At(x - b.left, y - b.top) = g.At(x, y);
    }
  const Grey scaled = Scaled(crop, static_cast<double>(kTextHeight) / std::max(1, bTurned ? b.Width() : b.Height()));
  Grey framed{scaled.width + 2 * kMargin, scaled.height + 2 * kMargin, {}};
  framed.v.assign(static_cast<std::size_t>(framed.width) * static_cast<std::size_t>(framed.height), 255);
  for (int y = 0; y < scaled.height; ++y)
    for (int x = 0; x < scaled.width; ++x) framed.At(x + kMargin, y + kMargin) = scaled.At(x, y);
  return framed;
}

namespace {

// The two pictures side by side, top aligned, on white.
Grey Beside(const Grey& a, const Grey& b) {
  Grey both{a.width + b.width, std::max(a.height, b.height), {}};
  both.v.assign(static_cast<std::size_t>(both.width) * static_cast<std::size_t>(both.height), 255);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) both.At(x, y) = a.At(x, y);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) both.At(a.width + x, y) = b.At(x, y);
  return both;
}

// An exponent's digits that Tesseract misses alone (a single small digit
// has no line to read it in), read after the base they are raised from, both
// at the same height: the digits read beyond the base's own.
std::string ExponentAfterBase(Ocr& ocr, const Grey& g, const Components& c, const Word& w, std::size_t from,
                              std::size_t raised, const Word& exponent, std::size_t digits) {
  const Grey base = WordPicture(g, c, w, from, raised);
  const std::string alone = ocr.Line(base, Ocr::kDigits);
  if (alone.empty()) return {};
  const std::string both = ocr.Line(Beside(base, WordPicture(g, c, exponent, digits, exponent.parts.size())), Ocr::kDigits);
  return both.size() > alone.size() && both.compare(0, alone.size(), alone) == 0 ? both.substr(alone.size()) : "";
}

std::string ReadParts(Ocr& ocr, const Grey& g, const Components& c, const Word& w, std::size_t from, std::size_t to,
                      Ocr::Characters characters) {
  return ocr.Line(WordPicture(g, c, w, from, to), characters);
}

}  // namespace

std::string ReadNumberLabel(Ocr& ocr, const Grey& g, const Components& c, const Word& w, bool bFirstAlone) {
  const std::size_t raised = RaisedFrom(c, w);
  // A minus sign seen is written as one, and the rest read without it.
  const bool bMinus = raised > 1 && LeadingDash(c, w);
  const std::size_t from = bMinus ? 1 : 0;
  std::string text = bMinus ? "-" : "";
  if (bFirstAlone && from < raised) {
    // Its first glyph, which the line reading drops at times ("e-3" for
    // "1e-3"), read on its own.
    const Grey first = WordPicture(g, c, w, from, from + 1);
    std::string glyph = ocr.Line(first, Ocr::kNumber);
    if (glyph.size() != 1) glyph = ocr.Character(first, Ocr::kNumber);
    text += glyph;
    if (from + 1 < raised) text += ReadParts(ocr, g, c, w, from + 1, raised, Ocr::kNumber);
  } else {
    text += ReadParts(ocr, g, c, w, from, raised, Ocr::kNumber);
  }
  if (raised == w.parts.size()) return text;
  // The exponent's digits read alone, its minus sign seen.
  Word exponent{Box{}, std::vector<int>(w.parts.begin() + static_cast<std::ptrdiff_t>(raised), w.parts.end())};
  for (int i : exponent.parts) exponent.box.Add(c.boxes[static_cast<std::size_t>(i)]);
  const bool bNegative = LeadingDash(c, exponent);
  const std::size_t digits = bNegative ? 1 : 0;
  std::string power = ReadParts(ocr, g, c, exponent, digits, exponent.parts.size(), Ocr::kDigits);
  // A lone digit the line reading misses, read as one character.
  if (bFirstAlone && power.empty() && exponent.parts.size() == digits + 1)
    power = ocr.Character(WordPicture(g, c, exponent, digits, digits + 1), Ocr::kDigits);
  if (power.empty()) power = ExponentAfterBase(ocr, g, c, w, from, raised, exponent, digits);
  return text + "^" + (bNegative ? "-" : "") + power;
}

}  // namespace axes
