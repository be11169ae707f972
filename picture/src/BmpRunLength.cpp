// Run-length bitmaps (RLE8 and RLE4). Pixels that the data skips (by a delta,
// an early end of line or of the bitmap) take palette colour 0, as on a
// zero-filled device-independent bitmap.
#include <algorithm>

#include "BmpReader.h"

namespace pic {

// Writes n pixels at the cursor: index k of them is indexOf(k).
template <class IndexOf>
void BmpReader::PutRun(RunCursor& c, std::uint32_t* pOut, int n, IndexOf indexOf) const {
  if (c.r >= m_iHeight) Fail(": a run lies past the last row");
  if (n > m_iWidth - c.x)
    Fail(": a run of " + std::to_string(n) + " pixels at column " + std::to_string(c.x) +
         " leaves its row of " + std::to_string(m_iWidth));
  const int iRow = m_bTopDown ? c.r : m_iHeight - 1 - c.r;
  std::uint32_t* p = pOut + static_cast<std::size_t>(iRow) * static_cast<std::size_t>(m_iWidth) +
                     static_cast<std::size_t>(c.x);
  for (int k = 0; k < n; ++k) {
    const unsigned u = indexOf(k);
    CheckPaletteIndex(u);
    p[k] = m_palette[u];
  }
  c.x += n;
}

// A delta: move right and up by the two bytes that follow.
void BmpReader::MoveByDelta(RunCursor& c) const {
  if (m_nBytes - c.i < 2) Fail(" is cut short: run-length data ends inside a delta");
  const int dx = m_pBytes[c.i], dy = m_pBytes[c.i + 1];
  c.i += 2;
  if (dx > m_iWidth - c.x || dy >= m_iHeight - c.r)
    Fail(": a delta of (" + std::to_string(dx) + ", " + std::to_string(dy) + ") at column " +
         std::to_string(c.x) + " leaves the picture");
  c.x += dx;
  c.r += dy;
}

// An absolute run of n pixels, padded to an even number of bytes.
void BmpReader::PutAbsolute(RunCursor& c, std::uint32_t* pOut, unsigned n) const {
  const bool bRle4 = m_eCompression == Compression::kRle4;
  const std::size_t nData = bRle4 ? (n + 1) / 2 : n;
  if (m_nBytes - c.i < nData) Fail(" is cut short: run-length data ends inside an absolute run");
  const std::uint8_t* pData = m_pBytes + c.i;
  if (bRle4)
    PutRun(c, pOut, static_cast<int>(n), [pData](int k) {
      return k % 2 ? pData[k / 2] & 15u : unsigned{pData[k / 2]} >> 4;
    });
  else
    PutRun(c, pOut, static_cast<int>(n), [pData](int k) { return unsigned{pData[k]}; });
  c.i += std::min(nData + nData % 2, m_nBytes - c.i);
}

void BmpReader::DecodeRunLength(std::uint32_t* pOut) const {
  const bool bRle4 = m_eCompression == Compression::kRle4;
  std::fill(pOut, pOut + static_cast<std::size_t>(m_iWidth) * static_cast<std::size_t>(m_iHeight),
            m_palette[0]);
  RunCursor c{m_nPixelOffset, 0, 0};
  for (;;) {
    if (m_nBytes - c.i < 2) {
      // Data may stop without its end-of-bitmap mark once every row is done.
      if (c.r >= m_iHeight || (c.r == m_iHeight - 1 && c.x == m_iWidth)) return;
      Fail(" is cut short: run-length data ends after " + std::to_string(c.r) + " of " +
           std::to_string(m_iHeight) + " rows");
    }
    const int n = m_pBytes[c.i];
    const unsigned v = m_pBytes[c.i + 1];
    c.i += 2;
    if (n > 0) {  // n pixels of the colours in v
      if (bRle4)
        PutRun(c, pOut, n, [v](int k) { return k % 2 ? v & 15 : v >> 4; });
      else
        PutRun(c, pOut, n, [v](int) { return v; });
    } else if (v == 0) {  // end of line
      if (c.r >= m_iHeight) Fail(": run-length data goes past the last row");
      c.x = 0;
      ++c.r;
    } else if (v == 1) {  // end of bitmap
      return;
    } else if (v == 2) {
      MoveByDelta(c);
    } else {
      PutAbsolute(c, pOut, v);
    }
  }
}

}  // namespace pic
