// The samples of a picture, gathered row by row.
#include "trace/Samples.h"

#include <algorithm>
#include <cstring>

namespace trace {

namespace {

constexpr int kSamples = 200;

}  // namespace

std::vector<int> Spread(int size, int n) {
  // The step rounds down, so n is a target and not a limit: 1000 at n = 200 gives 2, 7 .. 997, but
  // 399 gives a step of 1 and all 399 positions.
  const int step = std::max(1, size / n);
  std::vector<int> at;
  for (int i = step / 2; i < size; i += step) at.push_back(i);
  return at;
}

// m_down and m_across take their sizes from m_columns and m_rows, which must stay declared before
// them in the class.
Samples::Samples(int width, int height)
    : m_iWidth(width),
      m_iHeight(height),
      m_columns(Spread(width, kSamples)),
      m_rows(Spread(height, kSamples)),
      m_rowIndex(static_cast<std::size_t>(height), -1),
      m_down(static_cast<std::size_t>(height) * m_columns.size()),
      m_across(m_rows.size() * static_cast<std::size_t>(width)) {
  for (std::size_t i = 0; i < m_rows.size(); ++i) m_rowIndex[static_cast<std::size_t>(m_rows[i])] = static_cast<int>(i);
}

void Samples::Add(const std::uint32_t* row, int y) {
  std::uint32_t* down = m_down.data() + static_cast<std::size_t>(y) * m_columns.size();
  // The mask drops the top byte, leaving the colour alone.
  for (std::size_t j = 0; j < m_columns.size(); ++j) down[j] = row[m_columns[j]] & 0xFFFFFF;
  // -1 marks a row that is not sampled whole.
  if (const int i = m_rowIndex[static_cast<std::size_t>(y)]; i >= 0) {
    std::uint32_t* across = m_across.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(m_iWidth);
    for (int x = 0; x < m_iWidth; ++x) across[x] = row[x] & 0xFFFFFF;
  }
}

}  // namespace trace
