// The picture the curves are looked for in: the picture itself up to
// kLargest pixels on its longer side; a larger one pooled block by block,
// each block of scale x scale pixels kept as its pixel that stands out most
// from paper of its kind (the darkest on light paper, the lightest on dark),
// so that strokes one pixel thin stay.
#pragma once

#include <cstdint>
#include <vector>

#include "curves/Rows.h"

namespace curves {

inline constexpr int kLargest = 2000;

struct Raster {
  int width = 0;
  int height = 0;
  int scale = 1;  // picture pixels per raster pixel, each way
  std::vector<std::uint32_t> pixels;  // row-major, 0x00BBGGRR

  const std::uint32_t* Row(int y) const {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
  std::uint32_t At(int x, int y) const { return Row(y)[x]; }
};

// The scale for a picture of width x height.
int ScaleFor(int width, int height);

// One pass over rows; held rows (Rows::RowAt) pooled in bands of block
// rows on the cores the traces running leave idle.
Raster PoolRows(Rows& rows);
// The same on at most nThreads threads.
Raster PoolRows(Rows& rows, int nThreads);

}  // namespace curves
