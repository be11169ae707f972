// Uses the block library as an installed package: arithmetic, statistics, a
// plot, and the dummy element. Prints what it computed; exit code 0 when every
// value is the one expected.
#include <cstdio>

#include "block/Block.h"
#include "raster/Image.h"

int main() {
  blk::Block b(4);
  for (int k = 0; k < b.GetSize(); ++k) b[k] = k + 1;  // 1 2 3 4
  b *= 0.5;                                              // 0.5 1 1.5 2
  const blk::Block& r = b;
  const double dSum = r.Sum(0, -1);
  const blk::MaxMin mm = r.FindMaxMin(0, -1);

  raster::TImage image(40, 30);
  r.Draw(&image, 0.0, 2.0, 0, 0);

  blk::Block moved(std::move(b));
  std::printf("sum %g max %g at %d, %d elements moved\n", dSum, mm.dMax, mm.iMax,
              moved.GetSize());
  return (dSum == 5.0 && mm.dMax == 2.0 && mm.iMax == 3 && moved.GetSize() == 4) ? 0 : 1;
}
