#include "PngCheck.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>

#include "PictureFormat.h"
#include "PngLimit.h"
#include "picture/Picture.h"

namespace pic {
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
  RefuseOversizedPng(png, info);
  const png_uint_32 nHeight = png_get_image_height(png, info);
  const int nPasses = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  r.pRow = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
  for (int pass = 0; pass < nPasses; ++pass)
    for (png_uint_32 y = 0; y < nHeight; ++y) png_read_row(png, r.pRow, nullptr);
  png_read_end(png, info);
  return true;
}

std::uint32_t Little32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::uint32_t Big32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The icons of an icon or cursor file: a 6-byte header with their count, then
// 16 bytes for each, the size of its data at 8 and its offset at 12. Entries
// that lie outside the file are left to Qt's reader to refuse.
void CheckIconPngs(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName) {
  if (nBytes < 6) return;
  const std::size_t nIcons = std::size_t{pBytes[4]} | std::size_t{pBytes[5]} << 8;
  for (std::size_t k = 0; k < nIcons && 6 + 16 * (k + 1) <= nBytes; ++k) {
    const std::uint8_t* pEntry = pBytes + 6 + 16 * k;
    const std::size_t nOffset = Little32(pEntry + 12);
    if (nOffset >= nBytes) continue;
    const std::size_t nSize = std::min<std::size_t>(Little32(pEntry + 8), nBytes - nOffset);
    if (IsPng(pBytes + nOffset, nSize)) CheckPng(pBytes + nOffset, nSize, sName);
  }
}

// An Apple icon file: "icns" and its length, then elements of a type and a
// length (both 4 bytes, big-endian, the length counting these 8 bytes).
void CheckIcnsPngs(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName) {
  if (nBytes < 8) return;
  const std::size_t nEnd = std::min<std::size_t>(Big32(pBytes + 4), nBytes);
  for (std::size_t at = 8; at + 8 <= nEnd;) {
    const std::size_t nLength = Big32(pBytes + at + 4);
    if (nLength < 8 || nLength > nEnd - at) return;
    if (IsPng(pBytes + at + 8, nLength - 8)) CheckPng(pBytes + at + 8, nLength - 8, sName);
    at += nLength;
  }
}

}  // namespace

void CheckPngs(const std::string& sFormat, const std::uint8_t* pBytes, std::size_t nBytes,
               const std::string& sName) {
  if (sFormat == "png")
    CheckPng(pBytes, nBytes, sName);
  else if (sFormat == "ico" || sFormat == "cur")
    CheckIconPngs(pBytes, nBytes, sName);
  else if (sFormat == "icns")
    CheckIcnsPngs(pBytes, nBytes, sName);
}

void CheckPng(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName) {
  Reading r{pBytes, nBytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, KeepError, IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw imgenv::Error(imgenv::ErrorKind::kDamaged, sName, "not enough memory to read the picture");
  }
  png_set_read_fn(png, &r, ReadBytes);
  const bool bRead = ReadAll(png, info, r);
  png_free(png, r.pRow);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!bRead) throw imgenv::Error(imgenv::ErrorKind::kDamaged, sName, r.szError);
}

}  // namespace pic
