// The tracer's scan. The picture is scanned row by row from the top, each row
// in one pass over the columns still without a dark pixel, so that pixels are
// read from contiguous scan lines and the scan ends as soon as every column
// has found its first dark pixel. The result is the column-by-column scan's.
//
// Rows come as the decoder holds them (pic::PixelRow), so that the
// darkness test reads the file's own bytes: a pixel whose every channel is at
// least the darkest grey that is not dark cannot be dark, since the luminance
// grows with each channel. Most of a drawing is light paper, which passes
// that test kChunk pixels at a time; only chunks that fail it take the exact
// test pixel by pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Luminance.h"
#include "block/Block.h"
#include "picture/Picture.h"

namespace trace {

class ColumnScan {
public:
  ColumnScan(blk::Block& bTrace, int width, int height, double dThreshold)
      : m_pValues(width > 0 ? &bTrace[0] : nullptr),
        m_iWidth(width),
        m_iHeight(height),
        m_limit(lum::DarkLimit(dThreshold)),
        m_uLightGrey(static_cast<unsigned>(LightestDarkGrey(m_limit) + 1)),  // 0 .. 256
        m_found(static_cast<std::size_t>(width), 0),
        m_nPending(m_limit > 0 ? width : 0) {}

  bool Done() const { return m_nPending == 0; }

  // Row y (0 the top row): columns dark here for the first time get H - y.
  void Scan(pic::PixelRow row, int y) {
    switch (row.eLayout) {
      case pic::PixelLayout::kBgr24: ScanRow<3, 2, 0>(row.pBytes, y); break;
      case pic::PixelLayout::kBgrx32: ScanRow<4, 2, 0>(row.pBytes, y); break;
      case pic::PixelLayout::kRgbx32: ScanRow<4, 0, 2>(row.pBytes, y); break;
      case pic::PixelLayout::kRgb24: ScanRow<3, 0, 2>(row.pBytes, y); break;
    }
  }
  void Scan(const std::uint32_t* row, int y) {
    Scan({reinterpret_cast<const std::uint8_t*>(row), pic::PixelLayout::kRgbx32}, y);
  }

private:
  static constexpr int kChunk = 32;

  // The lightest grey level that is dark, or -1 when no grey is (nothing is
  // dark then either: black is the darkest colour); 255 when white is dark.
  static int LightestDarkGrey(std::uint64_t limit) {
    int g = -1;
    while (g < 255 && lum::Units(static_cast<std::uint32_t>(g + 1) * 0x010101) < limit) ++g;
    return g;
  }

  // 16 bytes at a time, in the processor's vector registers.
  using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

  // Whether every channel of kChunk pixels of kBytes bytes is at least the
  // grey level in each byte of grey (the fourth byte of 4-byte pixels is
  // left out, set to 255).
  template <int kBytes>
  static bool AllLight(const std::uint8_t* p, Bytes16 grey) {
    constexpr Bytes16 kFourth = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    Bytes16 dark = {};
    for (int i = 0; i < kChunk * kBytes / 16; ++i) {
      Bytes16 v;
      std::memcpy(&v, p + 16 * i, 16);
      if constexpr (kBytes == 4) v |= kFourth;
      dark |= reinterpret_cast<Bytes16>(v < grey);
    }
    std::uint64_t u[2];
    std::memcpy(u, &dark, 16);
    return (u[0] | u[1]) == 0;
  }

  // Byte offsets are worked out in ptrdiff_t: at 4 bytes a pixel they pass the
  // range of int beyond 2^29 pixels.
  template <int kBytes, int kRed, int kBlue>
  void ScanRow(const std::uint8_t* p, int y) {
    int x = 0;
    if (m_uLightGrey <= 255) {
      Bytes16 grey;
      for (int i = 0; i < 16; ++i) grey[i] = static_cast<std::uint8_t>(m_uLightGrey);
      for (; x + kChunk <= m_iWidth; x += kChunk)
        if (!AllLight<kBytes>(p + kBytes * std::ptrdiff_t{x}, grey))
          ScanSpan<kBytes, kRed, kBlue>(p, x, x + kChunk, y);
    }
    ScanSpan<kBytes, kRed, kBlue>(p, x, m_iWidth, y);
  }

  template <int kBytes, int kRed, int kBlue>
  void ScanSpan(const std::uint8_t* p, int xBegin, int xEnd, int y) {
    for (int x = xBegin; x < xEnd; ++x) {
      const std::uint8_t* q = p + kBytes * std::ptrdiff_t{x};
      const std::uint32_t colour = q[kRed] | std::uint32_t{q[1]} << 8 | std::uint32_t{q[kBlue]} << 16;
      const auto k = static_cast<std::size_t>(x);
      if (m_found[k] || lum::Units(colour) >= m_limit) continue;
      m_found[k] = 1;
      m_pValues[x] = m_iHeight - y;
      --m_nPending;
    }
  }

  double* m_pValues;
  int m_iWidth;
  int m_iHeight;
  std::uint64_t m_limit;
  unsigned m_uLightGrey;  // channels at this level or above are never dark; 256: none
  std::vector<std::uint8_t> m_found;
  int m_nPending;
};

}  // namespace trace
