#include "ArrayRows.h"

#include <cassert>

namespace pyimgenv {

namespace {

// The picture reader's compositing over white (PNG, Qt's formats), rounded
// to the nearest level.
inline std::uint32_t OverWhite(std::uint32_t c, std::uint32_t a) {
  return (c * a + 255 * (255 - a) + 127) / 255;
}

inline std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16; }

// Pixels of kChannels channels at the strides into 0x00BBGGRR words. Fixed
// strides (the array's own, contiguous case) let the compiler vectorise.
template <int kChannels>
void Convert(const std::uint8_t* p, int iWidth, std::ptrdiff_t pixel, std::ptrdiff_t channel,
             std::uint32_t* pOut) {
  for (int x = 0; x < iWidth; ++x, p += pixel) {
    std::uint32_t r = p[0], g = p[channel], b = p[2 * channel];
    if constexpr (kChannels == 4) {
      const std::uint32_t a = p[3 * channel];
      if (a != 255) r = OverWhite(r, a), g = OverWhite(g, a), b = OverWhite(b, a);
    }
    pOut[x] = Rgb(r, g, b);
  }
}

bool Opaque(const std::uint8_t* pRow, int iWidth) {
  std::uint8_t all = 255;
  for (int x = 0; x < iWidth; ++x) all &= pRow[4 * x + 3];
  return all == 255;
}

}  // namespace

ArrayRows::ArrayRows(const PixelArray& array)
    : m_array(array),
      m_bPacked(array.nChannels == 4 && array.pixelStride == 4 && array.channelStride == 1),
      m_row(static_cast<std::size_t>(array.iWidth)) {
  assert(array.nChannels == 3 || array.nChannels == 4);
}

const std::uint8_t* ArrayRows::Row() const {
  assert(m_y < m_array.iHeight);
  return m_array.pData + m_y * m_array.rowStride;
}

const std::uint32_t* ArrayRows::NextRow() {
  const std::uint8_t* p = Row();
  const PixelArray& a = m_array;
  if (a.nChannels == 3 && a.pixelStride == 3 && a.channelStride == 1)
    Convert<3>(p, a.iWidth, 3, 1, m_row.data());
  else if (m_bPacked)
    Convert<4>(p, a.iWidth, 4, 1, m_row.data());
  else if (a.nChannels == 3)
    Convert<3>(p, a.iWidth, a.pixelStride, a.channelStride, m_row.data());
  else
    Convert<4>(p, a.iWidth, a.pixelStride, a.channelStride, m_row.data());
  ++m_y;
  return m_row.data();
}

pic::PixelRow ArrayRows::NextPixels() {
  // The plain trace reads red-first pixels of 3 bytes, or of 4 whose fourth
  // it leaves out (right for opaque ones), as they lie.
  const PixelArray& a = m_array;
  const std::uint8_t* p = Row();
  if (a.nChannels == 3 && a.pixelStride == 3 && a.channelStride == 1) {
    ++m_y;
    return {p, pic::PixelLayout::kRgb24};
  }
  if (m_bPacked && Opaque(p, a.iWidth)) {
    ++m_y;
    return {p, pic::PixelLayout::kRgbx32};
  }
  return {reinterpret_cast<const std::uint8_t*>(NextRow()), pic::PixelLayout::kRgbx32};
}

}  // namespace pyimgenv
