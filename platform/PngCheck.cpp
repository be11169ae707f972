#include "platform/PngCheck.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>

#include "platform/Picture.h"

namespace platform {
namespace {

// What libpng's callbacks share; plain data only, since libpng leaves a
// failing read by longjmp.
struct Reading {
  const std::uint8_t* pBytes;
  std::size_t nBytes;
  std::size_t nAt = 0;
  png_bytep pRow = nullptr;  // one row of the picture, from png_malloc
  char szError[200] = {};
};

void ReadBytes(png_structp png, png_bytep pOut, png_size_t nWanted) {
  Reading& r = *static_cast<Reading*>(png_get_io_ptr(png));
  if (r.nBytes - r.nAt < nWanted) png_error(png, "the file is cut short");
  std::memcpy(pOut, r.pBytes + r.nAt, nWanted);
  r.nAt += nWanted;
}

void KeepError(png_structp png, png_const_charp szMessage) {
  Reading& r = *static_cast<Reading*>(png_get_error_ptr(png));
  std::strncpy(r.szError, szMessage, sizeof r.szError - 1);
  png_longjmp(png, 1);
}

// Warnings reach Qt's message handler when Qt reads the picture, as before.
void IgnoreWarning(png_structp, png_const_charp) {}

// Reads the PNG as Qt's reader does (header, every row of every pass, the end
// chunks); false with r.szError on the first error.
bool ReadAll(png_structp png, png_infop info, Reading& r) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  const png_uint_32 nWidth = png_get_image_width(png, info);
  const png_uint_32 nHeight = png_get_image_height(png, info);
  if (std::uint64_t{nWidth} * nHeight > kMaxPicturePixels) {
    char szSize[100];
    std::snprintf(szSize, sizeof szSize, "%ux%u pixels exceed the limit of %llu pixels",
                  unsigned{nWidth}, unsigned{nHeight},
                  static_cast<unsigned long long>(kMaxPicturePixels));
    png_error(png, szSize);
  }
  const int nPasses = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  r.pRow = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
  for (int pass = 0; pass < nPasses; ++pass)
    for (png_uint_32 y = 0; y < nHeight; ++y) png_read_row(png, r.pRow, nullptr);
  png_read_end(png, info);
  return true;
}

}  // namespace

void CheckPng(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName) {
  Reading r{pBytes, nBytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, KeepError, IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw PictureError(sName + ": not enough memory to read the picture");
  }
  png_set_read_fn(png, &r, ReadBytes);
  const bool bRead = ReadAll(png, info, r);
  png_free(png, r.pRow);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!bRead) throw PictureError(sName + ": " + r.szError);
}

}  // namespace platform
