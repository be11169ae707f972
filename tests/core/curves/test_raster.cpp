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

namespace {

// A picture's rows in order only, as a file gives them: pooled in one pass.
class InOrder final : public curves::Rows {
public:
  explicit InOrder(const pic::TBitmap& bitmap) : m_bitmap(bitmap) {}
  int Width() const override { return m_bitmap.Width(); }
  int Height() const override { return m_bitmap.Height(); }
  const std::uint32_t* Next() override { return m_bitmap.ScanLine(m_y++); }
  void Rewind() override { m_y = 0; }

private:
  const pic::TBitmap& m_bitmap;
  int m_y = 0;
};

// Rows held packed, as the sheet stage keeps them: each unpacked into the
// reader's scratch.
class Packed final : public trace::PictureRows {
public:
  explicit Packed(const pic::TBitmap& bitmap) : m_bitmap(bitmap) {}
  int Width() const override { return m_bitmap.Width(); }
  int Height() const override { return m_bitmap.Height(); }
  const std::uint32_t* NextRow() override { return m_bitmap.ScanLine(m_y++); }
  void Rewind() override { m_y = 0; }
  const std::uint32_t* RowAt(int y, std::uint32_t* scratch) const override {
    std::copy_n(m_bitmap.ScanLine(y), m_bitmap.Width(), scratch);
    return scratch;
  }

private:
  const pic::TBitmap& m_bitmap;
  int m_y = 0;
};

// Paper with a little noise (colours of equal lightness among it, so that
// which of them a block keeps depends on the order its pixels are seen in),
// a line crossing every band from top left to bottom right, and rows the
// same as the row above (passed over by the pooling).
pic::TBitmap Noisy(int width, int height) {
  Drawing d(width, height);
  std::uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const std::uint32_t pick = seed >> 28;
      std::uint32_t& p = d.px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      if (y % 5 == 3) p = d.px[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      else if (pick == 0) p = drawing::Rgb(150, 0, 0);  // two colours of about one lightness
      else if (pick == 1) p = drawing::Rgb(0, 77, 0);
      else if (pick == 2) p = drawing::Rgb(250, 250, 250);
    }
  d.Segment(0, 0, width - 1, height - 1, 2.0, drawing::Rgb(20, 20, 120));
  return d.Bitmap();
}

}  // namespace

TEST(CurvesRaster, BandsOnThreadsPoolAsOnePass) {
  const struct {
    int width, height;
  } sizes[] = {{4100, 37},    // scale 3, the last block row short
               {2100, 9},     // scale 2, fewer block rows than threads
               {6001, 50},    // scale 4, the last block column short
               {2001, 2}};    // one block row
  for (const auto& size : sizes) {
    const pic::TBitmap b = Noisy(size.width, size.height);
    InOrder once(b);
    const curves::Raster one = curves::PoolRows(once, 1);
    ASSERT_GT(one.scale, 1);
    curves::BitmapRows held(b);
    Packed packed(b);
    curves::CallerRows caller(packed);
    // Up to bands of one block row, and more threads than block rows.
    for (int nThreads : {2, 3, 7, one.height, one.height + 5}) {
      for (curves::Rows* rows : std::initializer_list<curves::Rows*>{&held, &caller}) {
        rows->Rewind();
        const curves::Raster banded = curves::PoolRows(*rows, nThreads);
        EXPECT_EQ(banded.width, one.width);
        EXPECT_EQ(banded.height, one.height);
        EXPECT_TRUE(banded.pixels == one.pixels) << size.width << "x" << size.height << " on " << nThreads;
      }
    }
  }
}
