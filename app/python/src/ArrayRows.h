// The pixels of an array of bytes, H x W x 3 (red, green, blue) or
// H x W x 4 (with alpha), at any strides, read in place row by row: rows that
// the trace can take as they are (red, green, blue side by side, or opaque
// red-first pixels of 4 bytes) are handed out as they lie, the others
// converted into one row of 0x00BBGGRR words, alpha composited over white as
// the picture reader composites a picture's transparency. No copy of the
// whole array is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/PictureRows.h"

namespace pyimgenv {

struct PixelArray {
  const std::uint8_t* pData = nullptr;  // the first channel of the top-left pixel
  int iWidth = 0;
  int iHeight = 0;
  int nChannels = 3;  // 3 or 4
  // Bytes from one row, pixel and channel to the next (any sign).
  std::ptrdiff_t rowStride = 0;
  std::ptrdiff_t pixelStride = 0;
  std::ptrdiff_t channelStride = 0;
};

class ArrayRows final : public trace::PictureRows {
public:
  explicit ArrayRows(const PixelArray& array);

  int Width() const override { return m_array.iWidth; }
  int Height() const override { return m_array.iHeight; }
  const std::uint32_t* NextRow() override;
  pic::PixelRow NextPixels() override;
  void Rewind() override { m_y = 0; }

private:
  const std::uint8_t* Row() const;

  PixelArray m_array;
  bool m_bPacked;  // 4 channels side by side, pixels next to each other
  std::vector<std::uint32_t> m_row;
  int m_y = 0;
};

}  // namespace pyimgenv
