// A crooked scan's angle from the cells of a coarse grid that hold a dark
// pixel, the grid gathered row by row as the picture is read.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace sheet {

// The cells that hold a dark pixel, by their place on the grid.
struct Dark {
  std::vector<float> x, y;
  int width = 0, height = 0;  // of the grid
};

// The darkest pixel of every cell of a grid of at most about a thousand
// cells a side.
class DarkGrid {
public:
  DarkGrid(int width, int height);
  // Row y, and the row above it where it is still at hand (null where not);
  // rows come top first.
  void Add(const std::uint32_t* row, const std::uint32_t* above, int y);
  // The cells whose darkest pixel lies below level (at most 0.5).
  Dark Cells(float level) const;

private:
  int m_iStep;
  int m_iCellsAcross;
  int m_iCellsDown;
  std::vector<std::uint32_t> m_least;  // of each cell, Grey in thousandths of 255
  std::vector<std::uint32_t> m_row;
};

// The angle of the dark cells' straight lines (FindSkew).
std::optional<double> FindSkew(const Dark& dark);

}  // namespace sheet
