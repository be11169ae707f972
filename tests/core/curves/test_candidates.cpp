// Candidates weighed: a fill's top edge is the curve; a shadow and a fill
// under a line are echoes of the line; level lines are no curves.
#include "CurvesTestUtil.h"

using namespace curves_test;
using drawing::Rgb;

namespace {

double Hill(double x) { return 70 - 45 * std::exp(-std::pow((x - 90) / 35, 2)); }

}  // namespace

TEST(CurvesCandidates, AFillsTopEdgeIsTheCurve) {
  Drawing d(180, 90);
  for (int x = 5; x <= 175; ++x) d.Box(x, static_cast<int>(std::lround(Hill(x))), x, 85, Rgb(120, 170, 220));
  const curves::Found f = Find(d);
  ASSERT_EQ(f.curves.size(), 1u);
  EXPECT_TRUE(f.curves[0].bFill);
  EXPECT_GE(Right(Trace(d, f, 0), [](double x) { return std::lround(Hill(x)); }, 7, 173, 1.0), 0.95);
}

TEST(CurvesCandidates, AFillUnderALineAndAShadowAreSetAside) {
  const std::uint32_t blue = Rgb(31, 119, 180);
  for (const bool bFill : {true, false}) {
    Drawing d(180, 90);
    if (bFill)
      for (int x = 5; x <= 175; ++x) d.Box(x, static_cast<int>(std::lround(Hill(x))), x, 85, Rgb(165, 200, 230));
    else
      d.Curve([](double x) { return Hill(x) + 4; }, 9, 179, 3, Rgb(150, 150, 150));  // the shadow
    d.Curve(Hill, 5, 175, 3, blue);
    const curves::Found f = Find(d);
    ASSERT_EQ(f.curves.size(), 1u) << bFill;
    EXPECT_FALSE(f.curves[0].bFill);
    EXPECT_LT(colour::DeltaE76(colour::ToLab(f.curves[0].colour), colour::ToLab(blue)), 10.0);
    EXPECT_GE(Right(Trace(d, f, 0), Hill, 7, 173), 0.95) << bFill;
  }
}

TEST(CurvesCandidates, LevelLinesAreNoCurves) {
  // A level line across two thirds of the picture and a short ramp: the
  // ramp is a curve, the line is not.
  Drawing d(180, 90);
  d.Box(10, 30, 130, 31, drawing::kBlack);
  d.Segment(20, 80, 170, 50, 2, Rgb(214, 39, 40));
  const curves::Found f = Find(d);
  ASSERT_EQ(f.curves.size(), 1u);
  EXPECT_GE(f.aside.lines, 1);
  EXPECT_GE(f.curves[0].first, 18);
}
