// The grid of dark cells a crooked scan's angle is found from, gathered row
// by row: a cell is dark when any one of its pixels is, the cells of a
// picture wider than the grid a few pixels a side; a row handed with the
// row above it passed over where it is the same.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "sheet/Skew.h"

namespace {

std::uint32_t GreyPixel(std::uint32_t v) { return v | v << 8 | v << 16; }

}  // namespace

TEST(DarkGrid, ACellIsDarkWhenAnyOfItsPixelsIs) {
  // 2002 x 20 pixels: cells of 3 x 3, the last column of cells 1 pixel wide.
  constexpr int kW = 2002, kH = 20, kStep = 3;
  struct Dot {
    int x, y;
    std::uint32_t grey;  // 0 .. 255
  };
  const struct {
    const char* what;
    float level;
    std::vector<Dot> dots;
    std::set<std::pair<int, int>> dark;  // cells
  } cases[] = {
      {"a cell's last pixel", 0.4f, {{5, 8, 0}}, {{1, 2}}},
      {"the narrow last column of cells", 0.4f, {{2001, 19, 0}}, {{667, 6}}},
      {"two pixels of one cell", 0.4f, {{6, 0, 0}, {8, 2, 0}}, {{2, 0}}},
      {"below the level", 0.4f, {{100, 10, 101}}, {{33, 3}}},
      {"above the level", 0.4f, {{100, 10, 103}}, {}},
      // The level is at most half way: a light grey is no line.
      {"below a high level, above half way", 0.7f, {{100, 10, 140}}, {}},
      {"below half way", 0.7f, {{100, 10, 120}}, {{33, 3}}},
      // Rows the same as the row above: in the same row of cells they add
      // nothing, in the next they do.
      {"a line down two rows of one cell", 0.4f, {{100, 0, 0}, {100, 1, 0}}, {{33, 0}}},
      {"a line down into the next row of cells", 0.4f, {{100, 2, 0}, {100, 3, 0}}, {{33, 0}, {33, 1}}},
      {"a row unlike the row above only at its end", 0.4f, {{2001, 16, 200}, {2001, 17, 0}}, {{667, 5}}},
      {"a darker dot beside the row above's", 0.4f, {{9, 4, 200}, {10, 5, 0}}, {{3, 1}}},
  };
  for (const auto& c : cases) {
    sheet::DarkGrid grid(kW, kH);
    std::vector<std::uint32_t> rows[2] = {std::vector<std::uint32_t>(kW), std::vector<std::uint32_t>(kW)};
    for (int y = 0; y < kH; ++y) {
      std::vector<std::uint32_t>& row = rows[y % 2];
      std::fill(row.begin(), row.end(), GreyPixel(255));
      for (const Dot& d : c.dots)
        if (d.y == y) row[static_cast<std::size_t>(d.x)] = GreyPixel(d.grey);
      grid.Add(row.data(), y > 0 ? rows[(y - 1) % 2].data() : nullptr, y);
    }
    const sheet::Dark dark = grid.Cells(c.level);
    EXPECT_EQ(dark.width, (kW + kStep - 1) / kStep) << c.what;
    EXPECT_EQ(dark.height, (kH + kStep - 1) / kStep) << c.what;
    std::set<std::pair<int, int>> got;
    for (std::size_t i = 0; i < dark.x.size(); ++i)
      got.insert({static_cast<int>(dark.x[i]), static_cast<int>(dark.y[i])});
    EXPECT_EQ(got, c.dark) << c.what;
  }
}
