// An axis's title beyond its tick labels: the x axis's the line of text
// below them, the y axis's the column of text left of them (read turned a
// quarter clockwise).
#pragma once

#include <string>
#include <vector>

#include "Components.h"
#include "Grey.h"
#include "Ocr.h"
#include "TickLabels.h"

namespace axes {

// Empty when there is none.
std::string XTitle(Ocr& ocr, const Grey& g, const Components& c, const std::vector<int>& glyphs, const Box& plot,
                   const std::vector<Word>& labels);
std::string YTitle(Ocr& ocr, const Grey& g, const Components& c, const std::vector<int>& glyphs, const Box& plot,
                   const std::vector<Word>& labels);

}  // namespace axes
