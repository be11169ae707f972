#include "OffsetText.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "LabelNumber.h"

namespace axes {

namespace {

// The text reaches this many label heights from the box, at most.
constexpr int kReach = 3;
// Lighter than this is paper (a tinted plot area is not).
constexpr std::uint8_t kPaper = 245;

const Box& At(const Components& c, int i) { return c.boxes[static_cast<std::size_t>(i)]; }

bool IsLabelPart(const std::vector<Word>& labels, int i) {
  return std::any_of(labels.begin(), labels.end(),
                     [&](const Word& w) { return std::find(w.parts.begin(), w.parts.end(), i) != w.parts.end(); });
}

// The labels' text height, the median of their boxes'.
int LabelHeight(const std::vector<Word>& labels) {
  std::vector<int> heights;
  for (const Word& w : labels) heights.push_back(w.box.Height());
  std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
  return heights[heights.size() / 2];
}

// The line among candidates that starts from the one nearest the box
// (bAbove: the lowest bottom, else the highest top) of at least half the
// labels' height: what overlaps it, then what overlaps their union (a
// raised exponent's minus sign overlaps only the exponent).
std::vector<int> NearestLine(const Components& c, const std::vector<int>& candidates, int height, bool bAbove) {
  const int* seed = nullptr;
  for (const int& i : candidates)
    if (2 * At(c, i).Height() >= height &&
        (!seed || (bAbove ? At(c, i).bottom > At(c, *seed).bottom : At(c, i).top < At(c, *seed).top)))
      seed = &i;
  if (!seed) return {};
  int top = At(c, *seed).top, bottom = At(c, *seed).bottom;
  for (int pass = 0; pass < 2; ++pass) {
    const int t = top, b = bottom;
    for (int i : candidates)
      if (At(c, i).top <= b && At(c, i).bottom >= t) top = std::min(top, At(c, i).top), bottom = std::max(bottom, At(c, i).bottom);
  }
  std::vector<int> line;
  for (int i : candidates)
    if (At(c, i).top >= top && At(c, i).bottom <= bottom) line.push_back(i);
  return line;
}

// A dash of any kind as '-', a times sign as 'x', no spaces.
std::string Plain(std::string_view in) {
  std::string out;
  for (std::size_t i = 0; i < in.size();) {
    bool bDone = false;
    for (const auto& [utf8, ascii] : {std::pair{"\u2212", '-'}, std::pair{"\u2013", '-'}, std::pair{"\u00d7", 'x'}}) {
      const std::string_view key(utf8);
      if (in.substr(i, key.size()) == key) out += ascii, i += key.size(), bDone = true;
    }
    if (bDone) continue;
    if (in[i] != ' ') out += in[i] == 'X' ? 'x' : in[i];
    ++i;
  }
  return out;
}

// "1eK" or "x10^K": 10 to the K.
std::optional<double> Multiplier(const std::string& text) {
  const bool bTimes = text.starts_with('x');
  if (bTimes && !text.starts_with("x10")) return std::nullopt;
  const std::optional<LabelNumber> n = ParseLabelNumber(bTimes ? text.substr(1) : text);
  if (!n || !n->bPower || n->value <= 0) return std::nullopt;
  const double k = std::log10(n->value);
  if (std::abs(k - std::round(k)) > 1e-9) return std::nullopt;  // "2e3" is no multiplier
  return n->value;
}

// The box's top: its first row in its top quarter drawn across half its
// width (a frame, the top of a tinted area, a grid line), else its top as
// found. A text standing on the y axis's top end reaches the box found up
// through it.
int BoxTop(const Grey& g, const Box& plot) {
  for (int y = plot.top; y <= plot.top + plot.Height() / 4; ++y) {
    int marks = 0;
    for (int x = plot.left; x <= plot.right; ++x) marks += g.At(x, y) < kPaper;
    if (2 * marks >= plot.Width()) return y;
  }
  return plot.top;
}

}  // namespace

std::optional<Word> YOffsetWord(const Grey& g, const Components& c, const std::vector<int>& glyphs, const Box& plot,
                                const std::vector<Word>& yLabels) {
  if (yLabels.empty()) return std::nullopt;
  const int h = LabelHeight(yLabels);
  const int top = BoxTop(g, plot);
  std::vector<int> above;
  for (int i : glyphs) {
    const Box& b = At(c, i);
    // Its middle above the box; it may touch the box's top line.
    if (!IsLabelPart(yLabels, i) && b.CentreY() < top && 3 * (b.bottom - top) <= h && b.bottom >= top - kReach * h &&
        b.left >= plot.left - h && b.left <= plot.right)
      above.push_back(i);
  }
  const std::vector<Word> words = SplitLine(c, NearestLine(c, above, h, true));
  if (words.empty()) return std::nullopt;
  const Word& first = words.front();
  // At the axis's left end, not a title's word reaching there: a title's
  // next word follows within a label's height.
  if (first.box.left > plot.left + 2 * h || first.box.right >= plot.CentreX()) return std::nullopt;
  if (words.size() > 1 && words[1].box.left - first.box.right <= h) return std::nullopt;
  return first;
}

std::optional<Word> XOffsetWord(const Components& c, const std::vector<int>& glyphs, const Box& plot,
                                const std::vector<Word>& xLabels) {
  if (xLabels.empty()) return std::nullopt;
  const int h = LabelHeight(xLabels);
  int below = 0;
  for (const Word& w : xLabels) below = std::max(below, w.box.bottom);
  std::vector<int> under;
  for (int i : glyphs) {
    const Box& b = At(c, i);
    if (!IsLabelPart(xLabels, i) && b.top > below + 1 && b.top <= below + kReach * h &&
        b.right <= plot.right + kReach * h && b.CentreX() > plot.CentreX())
      under.push_back(i);
  }
  const std::vector<Word> words = SplitLine(c, NearestLine(c, under, h, false));
  if (words.empty()) return std::nullopt;
  const Word& last = words.back();
  // At the axis's right end, not a title's word.
  if (std::abs(last.box.right - plot.right) > 2 * h || last.box.left <= plot.CentreX()) return std::nullopt;
  return last;
}

std::optional<AxisOffset> ParseOffsetText(std::string_view utf8) {
  const std::string text = Plain(utf8);
  // The offset starts at a sign that is not an exponent's.
  std::size_t sign = std::string::npos;
  for (std::size_t i = 0; i < text.size() && sign == std::string::npos; ++i)
    if ((text[i] == '+' || text[i] == '-') && (i == 0 || (text[i - 1] != 'e' && text[i - 1] != 'E' && text[i - 1] != '^')))
      sign = i;
  AxisOffset o;
  const std::string head = text.substr(0, sign);
  if (!head.empty()) {
    const std::optional<double> m = Multiplier(head);
    if (!m) return std::nullopt;
    o.scale = *m;
  }
  if (sign != std::string::npos) {
    const std::optional<LabelNumber> n = ParseLabelNumber(text.substr(sign));
    if (!n) return std::nullopt;
    o.shift = n->value;
  }
  if (head.empty() && sign == std::string::npos) return std::nullopt;
  return o;
}

}  // namespace axes
