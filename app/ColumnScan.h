// The tracer's scan. The picture is scanned row by row from the top, each row
// in one pass over the columns still without a dark pixel, so that pixels are
// read from contiguous scan lines and the scan ends as soon as every column
// has found its first dark pixel. The result is the column-by-column scan's.
#pragma once

#include <cstdint>
#include <vector>

#include "app/Luminance.h"
#include "block/Block.h"

namespace trace {

// The scan state: which columns still wait for their first dark pixel.
class ColumnScan {
public:
  ColumnScan(Block& bTrace, int width, int height, double dThreshold)
      : m_pValues(width > 0 ? &bTrace[0] : nullptr),
        m_iWidth(width),
        m_iHeight(height),
        m_limit(lum::DarkLimit(dThreshold)),
        m_bWhiteIsLight(lum::Units(kWhite) >= m_limit),
        m_found(static_cast<std::size_t>(width), 0),
        m_nPending(m_limit > 0 ? width : 0) {}

  bool Done() const { return m_nPending == 0; }

  // Row y (0 the top row): columns dark here for the first time get H - y.
  void Scan(const std::uint32_t* row, int y) {
    int x = 0;
    // Most of a drawing is white paper: runs of white pixels, which are never
    // dark here, are passed over a block at a time.
    if (m_bWhiteIsLight) {
      for (; x + kRun <= m_iWidth; x += kRun) {
        std::uint32_t other = 0;
        for (int i = 0; i < kRun; ++i) other |= (row[x + i] ^ kWhite) & kWhite;
        if (other != 0) ScanSpan(row, x, x + kRun, y);
      }
    }
    ScanSpan(row, x, m_iWidth, y);
  }

private:
  static constexpr std::uint32_t kWhite = 0xFFFFFF;
  static constexpr int kRun = 16;

  void ScanSpan(const std::uint32_t* row, int xBegin, int xEnd, int y) {
    for (int x = xBegin; x < xEnd; ++x) {
      if (m_found[x] || lum::Units(row[x]) >= m_limit) continue;
      m_found[x] = 1;
      m_pValues[x] = m_iHeight - y;
      --m_nPending;
    }
  }

  double* m_pValues;
  int m_iWidth;
  int m_iHeight;
  std::uint64_t m_limit;
  bool m_bWhiteIsLight;
  std::vector<std::uint8_t> m_found;
  int m_nPending;
};

}  // namespace trace
