// PNG's row filters undone (None, Sub, Up, Average, Paeth), in place, with
// the row above; Paeth, the costly one, on the bytes of a pixel at once in
// vector registers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pic {

// Row of n bytes, pixels of nPixelBytes (1 .. 8) bytes, filtered by the given
// filter type against prior (the unfiltered row above; all zero for the first
// row). False for a filter type beyond 4.
bool Unfilter(int iFilter, std::uint8_t* row, const std::uint8_t* prior, std::size_t n, int nPixelBytes);

}  // namespace pic
