// The canvas's one font: printable ASCII in cells of 6 x 13 pixels, drawn for
// this library. Every string is 13 pixels high; every character is 6 pixels
// wide (5 columns that may hold ink and one of spacing).
#pragma once

#include <cstdint>

namespace raster::font {

constexpr int kHeight = 13;  // cell height in pixels: row 0 is blank, the baseline is row 9
constexpr int kAdvance = 6;  // cell width in pixels
constexpr int kInk = 5;      // columns of a cell that may hold ink

// The kHeight rows of the glyph for c, top row first; bit kInk - 1 is the
// leftmost column. Characters outside printable ASCII show as '?'.
const std::uint8_t* Glyph(char c);

}  // namespace raster::font
