// Legend swatches are set aside: no curve is joined to its swatch.
#include "CurvesTestUtil.h"

using namespace curves_test;
using drawing::Rgb;

TEST(CurvesLegend, ASwatchBesideTextIsNoPartOfTheCurve) {
  const std::uint32_t red = Rgb(214, 39, 40);
  const auto row = [](double x) { return 60 - 0.3 * x; };  // rising to row 27 at column 110
  for (const bool bLegend : {false, true}) {
    Drawing d(180, 90);
    d.Curve(row, 5, 110, 2.5, red);
    if (bLegend) {
      // The swatch a little after the curve's end, at its height, and
      // "label" as four letter-like blobs to its right.
      d.Segment(128, 27, 144, 27, 2.5, red);
      for (int i = 0; i < 4; ++i) d.Box(149 + 6 * i, 23, 152 + 6 * i, 31, drawing::kBlack);
    }
    const curves::Found f = Find(d);
    ASSERT_GE(f.curves.size(), 1u);
    EXPECT_LE(f.curves[0].last, 112) << bLegend;
    EXPECT_EQ(f.aside.legend, bLegend ? 1 : 0);
  }
}
