// The tick labels of a chart as words of glyphs: those of the x axis in the
// first line of text below the plot's box, those of the y axis the words of
// text nearest to the box on its left, aligned on their right ends.
#pragma once

#include <vector>

#include "Components.h"

namespace axes {

struct Word {
  Box box;
  std::vector<int> parts;  // component indices, left to right
};

// The parts as one word, put left to right.
Word AsWord(const Components& c, std::vector<int> parts);

// The components that may be glyphs: not larger than a fifth of the picture.
std::vector<int> GlyphsOf(const Components& c, int width, int height);

// The first line of text among glyphs: from the top, or (bColumn) from the
// right for text turned to run up the page. Started by a glyph of about the
// text's size (not a comma, a point or a minus sign): what overlaps it, and
// then what overlaps their union by a third of its own size, is in it. The
// others go to *pRest.
std::vector<int> FirstLine(const Components& c, const std::vector<int>& glyphs, bool bColumn,
                           std::vector<int>* pRest = nullptr);

// The parts beside one another in a line, overlapping it by a third of
// their height, into words split where the gap exceeds half the tallest's
// height.
std::vector<Word> SplitLine(const Components& c, std::vector<int> line);

std::vector<Word> YLabels(const Components& c, const std::vector<int>& glyphs, const Box& plot, int height);
// Leaves out the glyphs of the y labels (the lowest may reach below the axis).
std::vector<Word> XLabels(const Components& c, const std::vector<int>& glyphs, const Box& plot, int width,
                          const std::vector<Word>& yLabels);

// Where a word's raised tail (an exponent written as a superscript) starts
// among its parts: parts.size() when it has none.
std::size_t RaisedFrom(const Components& c, const Word& w);

// How many decimal points or commas the word shows before any raised tail:
// small marks at its baseline (a comma reaching below it).
std::size_t Separators(const Components& c, const Word& w);

// Whether the word starts with a minus sign: a flat stroke level with the
// middle of what follows (OCR often misses it alone).
bool LeadingDash(const Components& c, const Word& w);

// The word's box from its top (a raised exponent's) to its baseline (the
// bottom of its digits, not of a comma): the text's height that a label is
// centred on its tick by.
Box TextBox(const Components& c, const Word& w);

}  // namespace axes
