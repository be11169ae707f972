// Pictures as the tracer sees them: width, height and rows of 0x00BBGGRR
// pixels (red in the low byte), palettes resolved, alpha ignored (pictures with
// transparency are composited over white). The file's content decides its
// format, never its name: Windows bitmaps are decoded by our own strict
// reader, PNG by libpng and JPEG by libjpeg, each streaming its rows; GIF,
// TIFF, WebP and icons go through Qt's image readers (picture/QtModule.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "picture/Error.h"

namespace pic {

// The largest picture that is read, in pixels (1 gigapixel, 4 GiB decoded):
// larger ones are refused before anything is allocated for them.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 30;

// One row of pixels as the decoder holds it: 3 bytes a pixel, blue, green,
// red (bitmaps, JPEG) or red, green, blue (PNG, and the arrays of numpy that
// other programs hold), or 4 bytes a pixel whose fourth byte means nothing,
// blue first (32-bit bitmaps) or red first. The reader's red-first rows of 4
// bytes are aligned 0x00BBGGRR words.
enum class PixelLayout { kBgr24, kBgrx32, kRgbx32, kRgb24 };
struct PixelRow {
  const std::uint8_t* pBytes;
  PixelLayout eLayout;
};

// Row of pixels in any layout into 0x00BBGGRR words.
void ExpandPixels(PixelRow row, int iWidth, std::uint32_t* pOut);

// A decoded picture held in memory: created empty, loaded from a file, reused
// by later loads.
class TBitmap {
public:
  TBitmap() = default;

  // Decodes the file. Throws imgenv::Error; the previous picture then stays.
  void LoadFromFile(const std::string& path);

  // Replaces the picture by the given pixels (row-major, top row first).
  void Assign(int width, int height, std::vector<std::uint32_t> pixels) {
    m_iWidth = width;
    m_iHeight = height;
    m_pixels = std::move(pixels);
  }

  int Width() const { return m_iWidth; }
  int Height() const { return m_iHeight; }
  // Row y (0 is the top row): Width() pixels.
  const std::uint32_t* ScanLine(int y) const {
    return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_iWidth);
  }
  std::uint32_t Pixel(int x, int y) const { return ScanLine(y)[x]; }

private:
  int m_iWidth = 0;
  int m_iHeight = 0;
  std::vector<std::uint32_t> m_pixels;
};

// The opacity of a picture with transparency (a PNG with alpha or a
// transparent colour) as a grey picture: opaque pixels black, transparent
// ones white, those between grey. False, leaving bitmap as it was, for a
// picture without transparency. Throws imgenv::Error as LoadFromFile does.
bool LoadOpacity(const std::string& path, TBitmap& bitmap);

// Hands out the rows of a picture file one at a time, top row first, through a
// small reused buffer, without keeping a decoded copy of the whole picture
// where the format allows. Damage is reported where the reading meets it: by
// the constructor (headers), by NextRow (the rows), or by Finish, which reads
// the rest of the file when not every row was wanted. Once the last row is
// read or Finish has returned, the verdict on the file is the one
// LoadFromFile gives.
class RowReader {
public:
  explicit RowReader(const std::string& path);  // throws imgenv::Error
  ~RowReader();
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  int Width() const;
  int Height() const;
  // The next row, top first: Width() pixels, valid until the next call.
  // Call at most Height() times. Throws imgenv::Error on damage in the rows
  // and, with the last row, in the rest of the file.
  const std::uint32_t* NextRow();

  // The same row as the decoder holds it, not yet expanded.
  PixelRow NextPixels();

  // Reads and checks the rest of the file when fewer than Height() rows were
  // read (does nothing otherwise). Throws imgenv::Error on damage.
  void Finish();

  class Impl;

private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace pic

namespace pic {

// What reading a picture will take, judged from the file's header alone.
struct PictureFootprint {
  int iWidth = 0;
  int iHeight = 0;
  std::uint64_t nBytes = 0;  // the memory its reading holds at the peak
};

// The footprint of a picture file: a row for the formats read row by row,
// the decoded picture for those decoded whole. Empty when the header says
// nothing usable; reading the file then tells why.
std::optional<PictureFootprint> PeekPicture(const std::string& path);

}  // namespace pic
