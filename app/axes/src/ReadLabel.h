// The text of a word of the picture read by OCR: the word's glyphs alone on
// white, scaled to the height Tesseract reads best; a raised exponent read
// on its own and joined with a '^'.
#pragma once

#include <string>

#include "Components.h"
#include "Grey.h"
#include "Ocr.h"
#include "TickLabels.h"

namespace axes {

// The parts [from, to) of the word as a picture of their own; bTurned: text
// running up the page, scaled by its width.
Grey WordPicture(const Grey& g, const Components& c, const Word& w, std::size_t from, std::size_t to,
                 bool bTurned = false);

// A tick label's text ("10^-3" for 10 with a raised -3); bFirstAlone: its
// first glyph read on its own, for a label the line reading gets wrong.
std::string ReadNumberLabel(Ocr& ocr, const Grey& g, const Components& c, const Word& w, bool bFirstAlone = false);

}  // namespace axes
