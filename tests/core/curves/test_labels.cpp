// Pixels labelled by pen: edges go to the pen they blend into, and the
// lighter cores of a thin line are that line's pen.
#include <gtest/gtest.h>

#include "DrawTestUtil.h"
#include "curves/Labels.h"

using drawing::Drawing;

namespace {

struct Labelled {
  std::vector<curves::Pen> pens;
  curves::Labels labels;
};

Labelled Label(const Drawing& d) {
  const pic::TBitmap b = d.Bitmap();
  curves::BitmapRows rows(b);
  const curves::Raster r = curves::PoolRows(rows);
  const curves::Ink ink = curves::FindInk(r);
  Labelled out;
  out.pens = curves::FindPens(r, ink);
  out.labels = curves::LabelPixels(r, ink, out.pens);
  return out;
}

}  // namespace

TEST(CurvesLabels, AThinLinesLighterCoresAreItsPen) {
  // A black box frame, and a line one pixel wide along row 40.5 from it:
  // its pixels are half black, half paper.
  Drawing d(150, 80);
  d.Frame(5, 5, 144, 74, drawing::kBlack);
  d.Box(5, 6, 144, 7, drawing::kBlack);
  d.Segment(6, 40.5, 143, 40.5, 1, drawing::kBlack);
  const Labelled l = Label(d);
  ASSERT_EQ(l.pens.size(), 1u);
  for (int x = 10; x < 140; x += 13) {
    EXPECT_EQ(l.labels.pen[l.labels.Index(x, 40)], 0) << x;
    EXPECT_EQ(l.labels.pen[l.labels.Index(x, 41)], 0) << x;
  }
}
