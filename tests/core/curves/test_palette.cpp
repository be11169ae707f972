// The pens: the cores of the strokes clustered by colour, and a pixel's pen
// as the one it blends into with the paper.
#include <gtest/gtest.h>

#include "DrawTestUtil.h"
#include "curves/Palette.h"

using drawing::Drawing;
using drawing::Rgb;

namespace {

double Nearest(const std::vector<curves::Pen>& pens, std::uint32_t colour) {
  double best = 1e9;
  for (const curves::Pen& p : pens) best = std::min(best, colour::DeltaE76(p.lab, colour::ToLab(colour)));
  return best;
}

}  // namespace

TEST(CurvesPalette, OnePenPerStrokeColour) {
  Drawing d(120, 80);
  const std::uint32_t colours[] = {Rgb(31, 119, 180), Rgb(255, 127, 14), Rgb(190, 190, 190)};
  for (int k = 0; k < 3; ++k)
    d.Curve([&](double x) { return 15 + 25 * k + 6 * std::sin(x / 9.0); }, 5, 115, 3, colours[k]);
  const pic::TBitmap b = d.Bitmap();
  curves::BitmapRows rows(b);
  const curves::Raster r = curves::PoolRows(rows);
  const curves::Ink ink = curves::FindInk(r);
  const std::vector<curves::Pen> pens = curves::FindPens(r, ink);
  ASSERT_EQ(pens.size(), 3u);
  for (const std::uint32_t c : colours) EXPECT_LT(Nearest(pens, c), 6.0) << colour::Format(c);
}

TEST(CurvesPalette, AnEdgeGoesToThePenItBlendsInto) {
  const curves::Rgb paper{255, 255, 255};
  std::vector<curves::Pen> pens(2);
  pens[0].core = {31, 119, 180};
  pens[1].core = {255, 127, 14};
  // Half blue, half paper; a quarter orange; grey, a blend of neither.
  const struct {
    curves::Rgb pixel;
    int pen;
    float share;
  } cases[] = {{{143, 187, 217.5f}, 0, 0.5f}, {{255, 223, 194}, 1, 0.25f}, {{150, 150, 150}, -1, 0.0f}};
  for (const auto& c : cases) {
    const curves::Blend b = curves::Assign(c.pixel, paper, pens, 30.0f);
    EXPECT_EQ(b.pen, c.pen);
    EXPECT_NEAR(b.share, c.share, 0.02);
  }
}
