// What the automatic choices look at: every row at some hundreds of columns
// across, and some hundreds of whole rows, gathered in one pass over the
// picture's rows. The curve itself is then traced in a second pass.
#pragma once

#include <cstdint>
#include <vector>

namespace trace {

class Samples {
public:
  Samples(int width, int height);

  // Row y of the picture; rows come top first.
  void Add(const std::uint32_t* row, int y);

  int Width() const { return m_iWidth; }
  int Height() const { return m_iHeight; }
  // The sampled columns and rows, in order.
  const std::vector<int>& Columns() const { return m_columns; }
  const std::vector<int>& Rows() const { return m_rows; }
  // Row y at the sampled columns: Columns().size() pixels.
  const std::uint32_t* Down(int y) const {
    return m_down.data() + static_cast<std::size_t>(y) * m_columns.size();
  }
  // Sampled row i (the picture's row Rows()[i]) whole: Width() pixels.
  const std::uint32_t* Across(std::size_t i) const {
    return m_across.data() + i * static_cast<std::size_t>(m_iWidth);
  }

private:
  int m_iWidth;
  int m_iHeight;
  std::vector<int> m_columns;
  std::vector<int> m_rows;
  std::vector<int> m_rowIndex;  // of each picture row among Rows(), or -1
  std::vector<std::uint32_t> m_down;
  std::vector<std::uint32_t> m_across;
};

// About this many samples across and down: n positions 0 .. size - 1, evenly
// spread.
std::vector<int> Spread(int size, int n);

}  // namespace trace
