// Curves that are not functions of x: a loop is one curve with two
// branches, the upper traced unless the lower is asked for.
#include "CurvesTestUtil.h"

using namespace curves_test;

namespace {

// A slanted ellipse, as a hysteresis loop is drawn: columns 20 .. 180.
double Branch(double x, double sign) {
  const double c = std::clamp((x - 100) / 80, -1.0, 1.0);
  return 70 - sign * 35 * std::sqrt(1 - c * c) - 25 * c;
}
double Upper(double x) { return Branch(x, 1); }
double Lower(double x) { return Branch(x, -1); }

Drawing Loop() {
  Drawing d(200, 140);
  d.Curve(Upper, 20, 180, 2.5, drawing::Rgb(200, 30, 30));
  d.Curve(Lower, 20, 180, 2.5, drawing::Rgb(200, 30, 30));
  return d;
}

}  // namespace

TEST(CurvesLoops, ALoopIsOneCurveWithTwoBranches) {
  const Drawing d = Loop();
  const curves::Found f = Find(d);
  ASSERT_EQ(f.curves.size(), 1u);
  EXPECT_TRUE(f.curves[0].bLoop);
  EXPECT_EQ(curves::SeveralCurves(f), "");
  EXPECT_GE(Right(Trace(d, f, 0), Upper, 30, 170), 0.95);
  const trace::TraceResult r = curves::TraceFound(d.Bitmap(), f, 0, curves::Branch::kLower);
  Traced lower;
  lower.origin = r.iOrigin;
  for (int i = 0; i < r.trace.GetSize(); ++i) lower.rows.push_back(r.region.y + r.region.height - r.trace[i]);
  EXPECT_GE(Right(lower, Lower, 30, 170), 0.95);
}

TEST(CurvesLoops, TwoCurvesOfOnePenThatDoNotMeetAreNoLoop) {
  Drawing d(200, 140);
  d.Curve([](double x) { return 40 + 10 * std::sin(x / 15); }, 20, 180, 2.5, drawing::kBlack);
  d.Curve([](double x) { return 100 + 10 * std::sin(x / 15); }, 20, 180, 2.5, drawing::kBlack);
  const curves::Found f = Find(d);
  ASSERT_EQ(f.curves.size(), 2u);
  EXPECT_FALSE(f.curves[0].bLoop);
  EXPECT_FALSE(f.curves[1].bLoop);
}
