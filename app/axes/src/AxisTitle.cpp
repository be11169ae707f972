/*
 * Finds the text beyond an axis's tick labels and has it read by OCR. Both functions take the
 * labels' outermost edge, keep the glyphs past it whose centres lie within the plot's span, let
 * FirstLine pick one line of them, and join that into a Word whose picture is read whole. Without
 * labels there is no edge to start from, and the title is empty.
 */
#include "AxisTitle.h"

#include <algorithm>

#include "ReadLabel.h"
#include "TickLabels.h"

namespace axes {

std::string XTitle(Ocr& ocr, const Grey& g, const Components& c, const std::vector<int>& glyphs, const Box& plot,
                   const std::vector<Word>& labels) {
  if (labels.empty()) return {};
  int below = 0;
  for (const Word& w : labels) below = std::max(below, w.box.bottom);
  // The first line below the labels, within the plot's width.
  std::vector<int> under;
  for (int i : glyphs) {
    const Box& b = c.boxes[static_cast<std::size_t>(i)];
    // At least one blank row must separate the glyph from the labels: with below = 300 its top is
    // 302 or more.
    if (b.top > below + 1 && b.CentreX() >= plot.left && b.CentreX() <= plot.right) under.push_back(i);
  }
  const std::vector<int> line = FirstLine(c, under, false);
  if (line.empty()) return {};
  const Word w = AsWord(c, line);
  return ocr.Line(WordPicture(g, c, w, 0, w.parts.size()), Ocr::kText);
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
  const std::vector<int> column = FirstLine(c, beside, true);
  if (column.empty()) return {};
  const Word w = AsWord(c, column);
  return ocr.Line(TurnedClockwise(WordPicture(g, c, w, 0, w.parts.size(), true)), Ocr::kText);
}

}  // namespace axes
