// The text a plotting library writes beside an axis whose values are large
// or small, that every tick label's number is to be taken with: a
// multiplier ("1e3", "x10^-5"), an offset ("+1.5e4") or both. The y axis's
// lies above the plot's box at its left end, the x axis's below the x
// labels at its right end.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "Components.h"
#include "Grey.h"
#include "TickLabels.h"

namespace axes {

// A tick label's number v stands for v * scale + shift.
struct AxisOffset {
  double scale = 1.0;
  double shift = 0.0;
};

// The word of the text, if there is one: the line of glyphs nearest the
// box there, within a few label heights of it, its word at the axis's end
// (not a title centred on the plot), none of the labels' glyphs.
std::optional<Word> YOffsetWord(const Grey& g, const Components& c, const std::vector<int>& glyphs, const Box& plot,
                                const std::vector<Word>& yLabels);
std::optional<Word> XOffsetWord(const Components& c, const std::vector<int>& glyphs, const Box& plot,
                                const std::vector<Word>& xLabels);

// The text as OCR reads it (raised exponents after a '^', as
// ReadNumberLabel gives them): "1e3", "1e-5", "x10^3", "+1.5e4",
// "1e-3+1.5", each minus sign any of the dashes. Nullopt for anything else,
// and for a multiplier that is not a power of ten.
std::optional<AxisOffset> ParseOffsetText(std::string_view utf8);

}  // namespace axes
