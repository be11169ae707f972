// The curve finder as a whole: several curves numbered stably, each traced
// at full resolution; a picture without a curve named for what it has.
#include <random>

#include "CurvesTestUtil.h"

using namespace curves_test;
using drawing::Rgb;

namespace {

const std::uint32_t kColours[] = {Rgb(31, 119, 180), Rgb(255, 127, 14), Rgb(44, 160, 44)};

// Three series in a box, the first lowest.
Drawing Chart(unsigned noise) {
  Drawing d(200, 120);
  d.Frame(10, 5, 195, 110, drawing::kBlack);
  for (int k = 0; k < 3; ++k)
    d.Curve([k](double x) { return 90 - 30 * k + 8 * std::sin(x / (10.0 + 3 * k)); }, 14, 191, 2.5, kColours[k]);
  if (noise > 0) {
    std::mt19937 g(noise);
    std::uniform_int_distribution<int> n(-6, 6);
    for (std::uint32_t& p : d.px) {
      std::uint32_t out = 0;
      for (int s = 0; s < 24; s += 8)
        out |= static_cast<std::uint32_t>(std::clamp(static_cast<int>((p >> s) & 0xFF) + n(g), 0, 255)) << s;
      p = out;
    }
  }
  return d;
}

}  // namespace

TEST(CurvesFinder, SeveralCurvesAreNumberedStablyTopFirst) {
  for (const unsigned noise : {0u, 1u, 2u}) {
    const Drawing d = Chart(noise);
    const curves::Found f = Find(d);
    ASSERT_EQ(f.curves.size(), 3u) << noise;
    EXPECT_EQ(f.aside.frame, 4);
    for (int i = 0; i < 3; ++i) {
      // Curve 1 is the topmost: the third series drawn.
      const std::uint32_t want = kColours[2 - i];
      EXPECT_LT(colour::DeltaE76(colour::ToLab(f.curves[static_cast<std::size_t>(i)].colour), colour::ToLab(want)), 12.0)
          << noise << " " << i;
      const int k = 2 - i;
      EXPECT_GE(Right(Trace(d, f, static_cast<std::size_t>(i)),
                      [k](double x) { return 90 - 30 * k + 8 * std::sin(x / (10.0 + 3 * k)); }, 16, 189),
                0.95)
          << noise << " " << i;
    }
  }
}

TEST(CurvesFinder, TracedHeightsCountFromThePlotAreasBottom) {
  const Drawing d = Chart(0);
  const curves::Found f = Find(d);
  const trace::TraceResult r = curves::TraceFound(d.Bitmap(), f, 0);
  EXPECT_EQ(r.region, (trace::Rect{11, 6, 184, 104}));
  EXPECT_EQ(r.iOrigin, f.curves[0].first);
  EXPECT_TRUE(r.warnings.empty());
}

TEST(CurvesFinder, NoCurveNamesWhatWasFound) {
  Drawing d(120, 80);
  d.Frame(5, 5, 114, 74, drawing::kBlack);
  const curves::Found f = Find(d);
  EXPECT_TRUE(f.curves.empty());
  EXPECT_EQ(curves::NoCurve(f), "no curve reaches the confidence floor 0.5; set aside: frame 4");
  EXPECT_EQ(curves::DescribeSetAside(curves::SetAside{}), "set aside: nothing");
}

TEST(CurvesFinder, ATraceAlongACrookedLineIsWarnedOf) {
  // The top and left sides of a frame put in 7 degrees crooked, which the
  // line finder does not take for level lines: what is traced is a line.
  Drawing d(240, 140);
  d.Segment(10, 20, 230, 20 + 220 * 0.12, 2, drawing::kBlack);
  d.Segment(10, 20, 10 - 120 * 0.12, 130, 2, drawing::kBlack);
  const curves::Found f = Find(d);
  ASSERT_FALSE(f.curves.empty());
  const trace::TraceResult r = curves::TraceFound(d.Bitmap(), f, 0);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], "the trace runs along a straight line of the picture: a frame, axis or grid line? see imgenv curves");
  // A curve that is not straight anywhere is not warned of.
  Drawing wave(240, 140);
  wave.Curve([](double x) { return 70 + 40 * std::sin(x / 25); }, 10, 230, 2, drawing::kBlack);
  const curves::Found g = Find(wave);
  ASSERT_FALSE(g.curves.empty());
  EXPECT_TRUE(curves::TraceFound(wave.Bitmap(), g, 0).warnings.empty());
}

TEST(CurvesFinder, ACurveAcrossAThirdOfThePlotIsUncertain) {
  // Reaching across a third of the plot area, a curve may be the part of
  // one that the finder could not follow further: saved with a warning.
  Drawing d(240, 120);
  d.Frame(5, 5, 234, 114, drawing::kBlack);
  d.Curve([](double x) { return 60 + 20 * std::sin(x / 9); }, 20, 100, 2.5, kColours[0]);
  const curves::Found f = Find(d);
  ASSERT_EQ(f.curves.size(), 1u);
  EXPECT_GT(f.curves[0].confidence, 0.6);
  char want[96];
  std::snprintf(want, sizeof want, "curve 1 is uncertain (confidence %.2f); see imgenv curves", f.curves[0].confidence);
  EXPECT_EQ(curves::Uncertain(f, 0), want);
  EXPECT_EQ(curves::TraceLikeliest(d.Bitmap()).warnings, std::vector<std::string>{want});
}
