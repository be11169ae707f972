// Pictures in the formats that Qt's image readers decode for us (GIF, TIFF,
// WebP, icons, XPM, Netpbm, WBMP), behind a header that needs no Qt: the part that links Qt can
// live in a library of its own, loaded only when such a picture is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A picture decoded whole: 0x00BBGGRR pixels, top row first; or, when it
// cannot be read, sError naming the file and the reason (pixels then empty).
struct QtDecoded {
  int iWidth = 0;
  int iHeight = 0;
  std::vector<std::uint32_t> pixels;
  std::string sError;
};

// Decodes the file's bytes, the format found from the bytes alone, turned
// upright where the file says so (EXIF orientation); transparency is
// composited over white. XBM pictures, whose reader takes them damaged
// without a word, are refused, as is a picture that Qt warns about while
// reading, a GIF cut short in its first picture, or one whose embedded PNG
// libpng refuses. sName names the file in messages.
QtDecoded DecodeWithQt(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName);

// The picture's size as its headers give it, decoding nothing: pixels left
// empty; sError as DecodeWithQt gives it when the format is not read or Qt
// cannot tell the size.
QtDecoded ReadSizeWithQt(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName);

}  // namespace platform
