#include "AxisTitle.h"

#include <algorithm>

#include "ReadLabel.h"

namespace axes {

namespace {

int Overlap(int a0, int a1, int b0, int b1) { return std::min(a1, b1) - std::max(a0, b0) + 1; }

// The parts as one word, left to right.
Word AsWord(const Components& c, std::vector<int> parts) {
  std::sort(parts.begin(), parts.end(), [&](int a, int b) {
    return c.boxes[static_cast<std::size_t>(a)].left < c.boxes[static_cast<std::size_t>(b)].left;
  });
  Word w;
  for (int i : parts) w.box.Add(c.boxes[static_cast<std::size_t>(i)]);
  w.parts = std::move(parts);
  return w;
}

}  // namespace

std::string XTitle(Ocr& ocr, const Grey& g, const Components& c, const std::vector<int>& glyphs, const Box& plot,
                   const std::vector<Word>& labels) {
  if (labels.empty()) return {};
  int below = 0;
  for (const Word& w : labels) below = std::max(below, w.box.bottom);
  // The first line below the labels, within the plot's width.
  std::vector<int> under;
  for (int i : glyphs) {
    const Box& b = c.boxes[static_cast<std::size_t>(i)];
    if (b.top > below + 1 && b.CentreX() >= plot.left && b.CentreX() <= plot.right) under.push_back(i);
  }
  if (under.empty()) return {};
  const Box seed = c.boxes[static_cast<std::size_t>(*std::min_element(under.begin(), under.end(), [&](int a, int b) {
    return c.boxes[static_cast<std::size_t>(a)].top < c.boxes[static_cast<std::size_t>(b)].top;
  }))];
  std::vector<int> line;
  for (int i : under) {
    const Box& b = c.boxes[static_cast<std::size_t>(i)];
    if (Overlap(b.top, b.bottom, seed.top, seed.bottom) > 0) line.push_back(i);
  }
  const Word w = AsWord(c, line);
  return ocr.Line(WordPicture(g, c, w, 0, w.parts.size()), false);
}

std::string YTitle(Ocr& ocr, const Grey& g, const Components& c, const std::vector<int>& glyphs, const Box& plot,
                   const std::vector<Word>& labels) {
  if (labels.empty()) return {};
  int left = g.width;
  for (const Word& w : labels) left = std::min(left, w.box.left);
  std::vector<int> beside;
  for (int i : glyphs) {
    const Box& b = c.boxes[static_cast<std::size_t>(i)];
    if (b.right < left - 1 && b.CentreY() >= plot.top && b.CentreY() <= plot.bottom) beside.push_back(i);
  }
  if (beside.empty()) return {};
  const Box seed = c.boxes[static_cast<std::size_t>(*std::max_element(beside.begin(), beside.end(), [&](int a, int b) {
    return c.boxes[static_cast<std::size_t>(a)].right < c.boxes[static_cast<std::size_t>(b)].right;
  }))];
  std::vector<int> column;
  for (int i : beside) {
    const Box& b = c.boxes[static_cast<std::size_t>(i)];
    if (Overlap(b.left, b.right, seed.left, seed.right) > 0) column.push_back(i);
  }
  const Word w = AsWord(c, column);
  return ocr.Line(TurnedClockwise(WordPicture(g, c, w, 0, w.parts.size(), true)), false);
}

}  // namespace axes
