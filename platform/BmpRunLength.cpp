// Run-length bitmaps (RLE8 and RLE4). Pixels that the data skips (by a delta,
// an early end of line or of the bitmap) take palette colour 0, as on a
// zero-filled device-independent bitmap.
#include <algorithm>

#include "platform/BmpReader.h"

namespace platform {

void BmpReader::DecodeRunLength(std::uint32_t* pOut) const {
  const bool bRle4 = m_eCompression == Compression::kRle4;
  const std::size_t nWidth = static_cast<std::size_t>(m_iWidth);
  std::fill(pOut, pOut + nWidth * static_cast<std::size_t>(m_iHeight), m_palette[0]);

  const std::uint8_t* const pBytes = m_pBytes;
  const std::size_t nEnd = m_nBytes;
  std::size_t i = m_nPixelOffset;
  int x = 0, r = 0;  // column, and row in stored order
  // Writes n pixels at (x, r): index k of them is indexOf(k).
  auto run = [&](int n, auto indexOf) {
    if (r >= m_iHeight) Fail(": a run lies past the last row");
    if (n > m_iWidth - x)
      Fail(": a run of " + std::to_string(n) + " pixels at column " + std::to_string(x) +
           " leaves its row of " + std::to_string(m_iWidth));
    const int iRow = m_bTopDown ? r : m_iHeight - 1 - r;
    std::uint32_t* p = pOut + static_cast<std::size_t>(iRow) * nWidth + static_cast<std::size_t>(x);
    for (int k = 0; k < n; ++k) {
      const unsigned u = indexOf(k);
      CheckPaletteIndex(u);
      p[k] = m_palette[u];
    }
    x += n;
  };

  for (;;) {
    if (nEnd - i < 2) {
      // Data may stop without its end-of-bitmap mark once every row is done.
      if (r >= m_iHeight || (r == m_iHeight - 1 && x == m_iWidth)) return;
      Fail(" is cut short: run-length data ends after " + std::to_string(r) + " of " +
           std::to_string(m_iHeight) + " rows");
    }
    const int n = pBytes[i];
    const unsigned v = pBytes[i + 1];
    i += 2;
    if (n > 0) {
      if (bRle4)
        run(n, [v](int k) { return k % 2 ? v & 15 : v >> 4; });
      else
        run(n, [v](int) { return v; });
    } else if (v == 0) {  // end of line
      if (r >= m_iHeight) Fail(": run-length data goes past the last row");
      x = 0;
      ++r;
    } else if (v == 1) {  // end of bitmap
      return;
    } else if (v == 2) {  // delta: move right and up
      if (nEnd - i < 2) Fail(" is cut short: run-length data ends inside a delta");
      const int dx = pBytes[i], dy = pBytes[i + 1];
      i += 2;
      if (dx > m_iWidth - x || dy >= m_iHeight - r)
        Fail(": a delta of (" + std::to_string(dx) + ", " + std::to_string(dy) + ") at column " +
             std::to_string(x) + " leaves the picture");
      x += dx;
      r += dy;
    } else {  // absolute run of v pixels, padded to an even number of bytes
      const std::size_t nData = bRle4 ? (v + 1) / 2 : v;
      if (nEnd - i < nData) Fail(" is cut short: run-length data ends inside an absolute run");
      const std::uint8_t* pData = pBytes + i;
      if (bRle4)
        run(static_cast<int>(v), [pData](int k) {
          return k % 2 ? pData[k / 2] & 15u : unsigned{pData[k / 2]} >> 4;
        });
      else
        run(static_cast<int>(v), [pData](int k) { return unsigned{pData[k]}; });
      i += std::min(nData + nData % 2, nEnd - i);
    }
  }
}

}  // namespace platform
