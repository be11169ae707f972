// The tracer's scan. The picture is scanned row by row from the top, each row
// in one pass over the columns still without a dark pixel, so that pixels are
// read from contiguous scan lines and the scan ends as soon as every column
// has found its first dark pixel. The result is the column-by-column scan's.
#pragma once

#include <cstdint>
#include <numeric>
#include <vector>

#include "app/Luminance.h"
#include "block/Block.h"

namespace trace {

// The scan state: the columns still waiting for their first dark pixel.
class ColumnScan {
public:
  ColumnScan(Block& bTrace, int width, int height, double dThreshold)
      : m_pValues(width > 0 ? &bTrace[0] : nullptr),
        m_iHeight(height),
        m_limit(lum::DarkLimit(dThreshold)),
        m_pending(m_limit > 0 ? width : 0) {
    std::iota(m_pending.begin(), m_pending.end(), 0);
  }

  bool Done() const { return m_pending.empty(); }

  // Row y (0 the top row): columns dark here get H - y and leave the list.
  void Scan(const std::uint32_t* row, int y) {
    const double dValue = m_iHeight - y;
    std::size_t kept = 0;
    for (const int x : m_pending) {
      if (lum::Units(row[x]) < m_limit)
        m_pValues[x] = dValue;
      else
        m_pending[kept++] = x;
    }
    m_pending.resize(kept);
  }

private:
  double* m_pValues;
  int m_iHeight;
  std::uint64_t m_limit;
  std::vector<int> m_pending;
};

}  // namespace trace
