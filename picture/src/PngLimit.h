// The pixel cap for PNG data, checked on the header before libpng allocates
// anything for the rows. Shared by the streaming reader and the check of the
// PNGs inside icons.
#pragma once

#include <cstdint>
#include <cstdio>

#include <png.h>

#include "picture/Picture.h"

namespace pic {

// Ends the read through png_error (a longjmp to the caller's setjmp) when the
// header declares more than kMaxPicturePixels pixels.
inline void RefuseOversizedPng(png_structp png, png_infop info) {
  const png_uint_32 nWidth = png_get_image_width(png, info);
  const png_uint_32 nHeight = png_get_image_height(png, info);
  if (std::uint64_t{nWidth} * nHeight <= kMaxPicturePixels) return;
  char szSize[100];
  std::snprintf(szSize, sizeof szSize, "%ux%u pixels exceed the limit of %llu pixels",
                unsigned{nWidth}, unsigned{nHeight},
                static_cast<unsigned long long>(kMaxPicturePixels));
  png_error(png, szSize);
}

}  // namespace pic
