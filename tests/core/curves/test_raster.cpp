// The raster the curves are looked for in: the picture itself, or pooled
// so that a stroke one pixel thin stays.
#include <gtest/gtest.h>

#include "DrawTestUtil.h"
#include "curves/Raster.h"

using drawing::Drawing;

TEST(CurvesRaster, SmallPicturesAreThemselves) {
  Drawing d(30, 20);
  d.Segment(2, 5, 27, 15, 1.5, drawing::Rgb(200, 30, 30));
  const pic::TBitmap b = d.Bitmap();
  curves::BitmapRows rows(b);
  const curves::Raster r = curves::PoolRows(rows);
  EXPECT_EQ(r.scale, 1);
  EXPECT_EQ(r.pixels, d.px);
}

TEST(CurvesRaster, PoolingKeepsThinStrokesOnLightAndDarkPaper) {
  const struct {
    std::uint32_t paper, ink;
  } cases[] = {{drawing::kWhite, drawing::Rgb(20, 20, 120)}, {drawing::Rgb(25, 25, 30), drawing::Rgb(240, 240, 90)}};
  for (const auto& c : cases) {
    // 4100 columns: three to a raster pixel; a line one pixel thin in row 13.
    Drawing d(4100, 30, c.paper);
    d.Box(0, 13, 4099, 13, c.ink);
    const pic::TBitmap b = d.Bitmap();
    curves::BitmapRows rows(b);
    const curves::Raster r = curves::PoolRows(rows);
    ASSERT_EQ(r.scale, 3);
    EXPECT_EQ(r.width, 1367);
    EXPECT_EQ(r.height, 10);
    for (int x = 0; x < r.width; x += 97) {
      EXPECT_EQ(r.At(x, 13 / 3), c.ink) << x;
      EXPECT_EQ(r.At(x, 2), c.paper) << x;
    }
  }
}
