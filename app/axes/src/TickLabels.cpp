#include "TickLabels.h"

#include <algorithm>

namespace axes {

namespace {

// Glyphs of a word lie this close, as a share of the text's height.
constexpr double kLetterGap = 0.5;

int Overlap(int a0, int a1, int b0, int b1) { return std::min(a1, b1) - std::max(a0, b0) + 1; }

const Box& At(const Components& c, int i) { return c.boxes[static_cast<std::size_t>(i)]; }

// The parts beside one another in a line, overlapping it by a third of
// their height, into words split where the gap exceeds kLetterGap.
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

}  // namespace

std::vector<int> GlyphsOf(const Components& c, int width, int height) {
  std::vector<int> glyphs;
  for (std::size_t i = 0; i < c.boxes.size(); ++i)
    if (c.boxes[i].Width() <= width / 5 && c.boxes[i].Height() <= height / 5) glyphs.push_back(static_cast<int>(i));
  return glyphs;
}

std::vector<Word> XLabels(const Components& c, const std::vector<int>& glyphs, const Box& plot, int width) {
  // Below the axis and its ticks, within the plot's width.
  const int margin = width / 20;
  std::vector<int> below;
  for (int i : glyphs) {
    const Box& b = At(c, i);
    if (b.top > plot.bottom + 2 && b.CentreX() >= plot.left - margin && b.CentreX() <= plot.right + margin)
      below.push_back(i);
  }
  // The topmost glyph of some height starts the line; what overlaps it, and
  // then what overlaps their union by a third of its height, is in it.
  const int* seed = nullptr;
  for (const int& i : below)
    if (At(c, i).Height() >= 3 && (!seed || At(c, i).top < At(c, *seed).top)) seed = &i;
  if (!seed) return {};
  int top = At(c, *seed).top, bottom = At(c, *seed).bottom;
  for (int i : below)
    if (Overlap(At(c, i).top, At(c, i).bottom, At(c, *seed).top, At(c, *seed).bottom) > 0)
      top = std::min(top, At(c, i).top), bottom = std::max(bottom, At(c, i).bottom);
  std::vector<int> line;
  for (int i : below)
    if (3 * Overlap(At(c, i).top, At(c, i).bottom, top, bottom) >= At(c, i).Height()) line.push_back(i);
  return SplitLine(c, line);
}

std::vector<Word> YLabels(const Components& c, const std::vector<int>& glyphs, const Box& plot, int height) {
  const int margin = height / 20;
  std::vector<int> left;
  for (int i : glyphs) {
    const Box& b = At(c, i);
    if (b.right < plot.left - 2 && b.CentreY() >= plot.top - margin && b.CentreY() <= plot.bottom + margin)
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
  std::vector<Word> nearest;
  for (const std::vector<int>& row : rows) {
    std::vector<Word> words = SplitLine(c, row);
    if (words.back().box.Height() >= 3) nearest.push_back(words.back());
  }
  if (nearest.empty()) return {};
  int right = 0, tall = 0;
  for (const Word& w : nearest) right = std::max(right, w.box.right), tall = std::max(tall, w.box.Height());
  std::vector<Word> labels;
  for (Word& w : nearest)
    if (w.box.right >= right - std::max(2, tall / 3)) labels.push_back(std::move(w));
  return labels;
}

std::size_t RaisedFrom(const Components& c, const Word& w) {
  int tallest = 0;
  for (int i : w.parts) tallest = std::max(tallest, At(c, i).Height());
  std::size_t from = w.parts.size();
  while (from > 1 && At(c, w.parts[from - 1]).bottom < w.box.bottom - 0.3 * tallest) --from;
  if (from == w.parts.size() || from == 0) return w.parts.size();
  // The tail rises above the rest: an exponent, not a minus sign or a dash.
  int mainTop = w.box.bottom, tailTop = w.box.bottom;
  for (std::size_t k = 0; k < w.parts.size(); ++k)
    (k < from ? mainTop : tailTop) = std::min(k < from ? mainTop : tailTop, At(c, w.parts[k]).top);
  return tailTop < mainTop - 0.15 * (w.box.bottom - mainTop + 1) ? from : w.parts.size();
}

Box MainBox(const Components& c, const Word& w) {
  const std::size_t from = RaisedFrom(c, w);
  Box b;
  for (std::size_t k = 0; k < from; ++k) b.Add(At(c, w.parts[k]));
  return b;
}

}  // namespace axes
