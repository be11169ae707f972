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

// The components that may be glyphs: not larger than a fifth of the picture.
std::vector<int> GlyphsOf(const Components& c, int width, int height);

std::vector<Word> XLabels(const Components& c, const std::vector<int>& glyphs, const Box& plot, int width);
std::vector<Word> YLabels(const Components& c, const std::vector<int>& glyphs, const Box& plot, int height);

// Where a word's raised tail (an exponent written as a superscript) starts
// among its parts: parts.size() when it has none.
std::size_t RaisedFrom(const Components& c, const Word& w);

// The word's box without its raised tail.
Box MainBox(const Components& c, const Word& w);

}  // namespace axes
