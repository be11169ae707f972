#include "TickLabels.h"

#include <algorithm>
#include <utility>

namespace axes {

namespace {

// Glyphs of a word lie this close, as a share of the text's height.
constexpr double kLetterGap = 0.5;

int Overlap(int a0, int a1, int b0, int b1) { return std::min(a1, b1) - std::max(a0, b0) + 1; }

const Box& At(const Components& c, int i) { return c.boxes[static_cast<std::size_t>(i)]; }

// A word that is one stroke across the axis, no glyph: a tick mark.
bool IsTick(const Components& c, const Word& w, bool bHorizontal) {
  if (w.parts.size() != 1) return false;
  const Box& b = At(c, w.parts[0]);
  return bHorizontal ? 3 * b.Height() <= 2 * b.Width() : 5 * b.Width() <= 2 * b.Height();
}

// The height of most glyphs among these: the text's.
int TextHeight(const Components& c, const std::vector<int>& glyphs) {
  std::vector<int> heights;
  for (int i : glyphs) heights.push_back(At(c, i).Height());
  if (heights.empty()) return 0;
  std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
  return heights[heights.size() / 2];
}

// Small both ways beside the text: a point, or a minor tick seen end on.
bool IsDot(const Box& b, int text) { return 4 * std::max(b.Width(), b.Height()) <= std::max(8, text); }

}  // namespace

Word AsWord(const Components& c, std::vector<int> parts) {
  std::sort(parts.begin(), parts.end(), [&](int a, int b) { return At(c, a).left < At(c, b).left; });
  Word w;
  for (int i : parts) w.box.Add(At(c, i));
  w.parts = std::move(parts);
  return w;
}

std::vector<Word> SplitLine(const Components& c, std::vector<int> line) {
  std::sort(line.begin(), line.end(), [&](int a, int b) { return At(c, a).left < At(c, b).left; });
  int tallest = 0;
  for (int i : line) tallest = std::max(tallest, At(c, i).Height());
  std::vector<Word> words;
  for (int i : line) {
    const Box& b = At(c, i);
    if (words.empty() || b.left - words.back().box.right - 1 > kLetterGap * tallest) words.push_back(Word{});
    words.back().box.Add(b);
    words.back().parts.push_back(i);
  }
  return words;
}

std::vector<int> FirstLine(const Components& c, const std::vector<int>& glyphs, bool bColumn, std::vector<int>* pRest) {
  // Along a column (text turned to run up the page) the glyphs' extents
  // across it are their widths, and the first is the rightmost.
  auto lo = [&](int i) { return bColumn ? -At(c, i).right : At(c, i).top; };
  auto hi = [&](int i) { return bColumn ? -At(c, i).left : At(c, i).bottom; };
  std::vector<int> sizes;
  for (int i : glyphs) sizes.push_back(hi(i) - lo(i) + 1);
  if (sizes.empty()) return {};
  std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
  const int tall = std::max(3, sizes[sizes.size() / 2] * 3 / 5);
  const int* seed = nullptr;
  for (const int& i : glyphs)
    if (hi(i) - lo(i) + 1 >= tall && (!seed || lo(i) < lo(*seed))) seed = &i;
  if (!seed) return {};
  int from = lo(*seed), to = hi(*seed);
  for (int i : glyphs)
    if (Overlap(lo(i), hi(i), lo(*seed), hi(*seed)) > 0) from = std::min(from, lo(i)), to = std::max(to, hi(i));
  std::vector<int> line;
  for (int i : glyphs) {
    const bool bIn = 3 * Overlap(lo(i), hi(i), from, to) >= hi(i) - lo(i) + 1;
    if (bIn) line.push_back(i);
    else if (pRest) pRest->push_back(i);
  }
  return line;
}

std::vector<int> GlyphsOf(const Components& c, int width, int height) {
  std::vector<int> glyphs;
  for (std::size_t i = 0; i < c.boxes.size(); ++i)
    if (c.boxes[i].Width() <= width / 5 && c.boxes[i].Height() <= height / 5) glyphs.push_back(static_cast<int>(i));
  return glyphs;
}

std::vector<Word> XLabels(const Components& c, const std::vector<int>& glyphs, const Box& plot, int width,
                          const std::vector<Word>& yLabels) {
  // Below the axis, within the plot's width, not of a y label.
  const int margin = width / 20;
  std::vector<int> below;
  for (int i : glyphs) {
    const Box& b = At(c, i);
    const bool bY = std::any_of(yLabels.begin(), yLabels.end(), [&](const Word& w) {
      return std::find(w.parts.begin(), w.parts.end(), i) != w.parts.end();
    });
    // Not a tick mark hanging from the axis.
    const bool bTick = 5 * b.Width() <= 2 * b.Height() && b.top <= plot.bottom + 3;
    if (!bY && !bTick && b.top > plot.bottom + 1 && b.CentreX() >= plot.left - margin && b.CentreX() <= plot.right + margin)
      below.push_back(i);
  }
  // The topmost line of words that are not tick marks.
  while (true) {
    std::vector<int> rest;
    const std::vector<int> line = FirstLine(c, below, false, &rest);
    if (line.empty()) return {};
    std::vector<Word> words = SplitLine(c, line);
    std::erase_if(words, [&](const Word& w) { return IsTick(c, w, false); });
    if (!words.empty()) return words;
    below = std::move(rest);
  }
}

std::vector<Word> YLabels(const Components& c, const std::vector<int>& glyphs, const Box& plot, int height) {
  const int margin = height / 20;
  std::vector<int> left;
  for (int i : glyphs) {
    const Box& b = At(c, i);
    if (b.right < plot.left - 1 && b.CentreY() >= plot.top - margin && b.CentreY() <= plot.bottom + margin)
      left.push_back(i);
  }
  // Rows of glyphs that overlap one another in height, each split into
  // words; the labels are the words nearest the axis, ending about where
  // the nearest one does.
  std::sort(left.begin(), left.end(), [&](int a, int b) { return At(c, a).top < At(c, b).top; });
  std::vector<std::vector<int>> rows;
  int rowBottom = -1;
  for (int i : left) {
    const Box& b = At(c, i);
    if (rows.empty() || 3 * (rowBottom - b.top + 1) < b.Height()) rows.emplace_back(), rowBottom = -1;
    rows.back().push_back(i);
    rowBottom = std::max(rowBottom, b.bottom);
  }
  // A label's middle lies within the axis's extent (labels of the x axis
  // beside it lie lower).
  const int text = TextHeight(c, left);
  std::vector<Word> nearest;
  for (const std::vector<int>& row : rows) {
    std::vector<Word> words = SplitLine(c, row);
    // Strokes and dots at the end of a row are tick marks (of this axis,
    // major and minor, or of the x axis at the corner), not glyphs: no
    // label ends in a dash or a point.
    auto lastIsMark = [&] {
      const int i = words.back().parts.back();
      const Word last{At(c, i), {i}};
      return IsTick(c, last, true) || IsTick(c, last, false) || IsDot(At(c, i), text);
    };
    while (!words.empty() && lastIsMark()) {
      words.back().parts.pop_back();
      if (words.back().parts.empty()) words.pop_back();
      else words.back().box = [&] {
        Box b;
        for (int i : words.back().parts) b.Add(At(c, i));
        return b;
      }();
    }
    if (words.empty()) continue;
    const Box& b = words.back().box;
    if (b.Height() >= 3 && b.CentreY() <= plot.bottom + 0.3 * b.Height() && b.CentreY() >= plot.top - 0.3 * b.Height())
      nearest.push_back(words.back());
  }
  if (nearest.empty()) return {};
  // Aligned on the right end nearest the axis that two or more share (not
  // a stray mark's, nor that of a title's letters further out).
  std::vector<int> rights;
  int tall = 0;
  for (const Word& w : nearest) rights.push_back(w.box.right), tall = std::max(tall, w.box.Height());
  const int reach = std::max(2, tall / 3);
  std::sort(rights.rbegin(), rights.rend());
  int right = rights.front();
  for (int r : rights)
    if (std::count_if(rights.begin(), rights.end(), [&](int o) { return std::abs(o - r) <= reach; }) >= 2) {
      right = r;
      break;
    }
  std::vector<Word> labels;
  for (Word& w : nearest)
    if (std::abs(w.box.right - right) <= reach) labels.push_back(std::move(w));
  return labels;
}

std::size_t RaisedFrom(const Components& c, const Word& w) {
  int tallest = 0;
  for (int i : w.parts) tallest = std::max(tallest, At(c, i).Height());
  std::size_t from = w.parts.size();
  while (from > 1 && At(c, w.parts[from - 1]).bottom < w.box.bottom - 0.25 * tallest) --from;
  // The tail holds a digit (not a minus sign alone): an exponent.
  for (std::size_t k = from; k < w.parts.size(); ++k)
    if (At(c, w.parts[k]).Height() >= 0.35 * tallest) return from;
  return w.parts.size();
}

std::size_t Separators(const Components& c, const Word& w) {
  const Box text = TextBox(c, w);
  const int tallest = text.Height();
  std::size_t n = 0;
  const std::size_t raised = RaisedFrom(c, w);
  for (std::size_t k = 0; k < raised; ++k) {
    const Box& b = At(c, w.parts[k]);
    const bool bSmall = 5 * std::max(b.Width(), b.Height()) <= 3 * tallest;
    const bool bLow = 2 * (b.top - text.top) >= tallest && 5 * (text.bottom - b.bottom) <= tallest;
    n += bSmall && bLow;
  }
  return n;
}

bool LeadingDash(const Components& c, const Word& w) {
  if (w.parts.size() < 2) return false;
  const Box& d = At(c, w.parts[0]);
  const Box rest = [&] {
    Box r;
    for (std::size_t k = 1; k < w.parts.size(); ++k) r.Add(At(c, w.parts[k]));
    return r;
  }();
  // Flat, and level with the middle of the digits after it.
  const double middle = d.CentreY() - rest.top;
  return 2 * d.Height() <= d.Width() && middle > 0.3 * rest.Height() && middle < 0.75 * rest.Height() &&
         d.right < rest.left;
}

Box TextBox(const Components& c, const Word& w) {
  int tallest = 0;
  for (int i : w.parts) tallest = std::max(tallest, At(c, i).Height());
  Box b = w.box;
  b.bottom = b.top;
  for (int i : w.parts)
    if (2 * At(c, i).Height() >= tallest) b.bottom = std::max(b.bottom, At(c, i).bottom);
  return b;
}

}  // namespace axes
