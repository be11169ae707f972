// Curves joined across their gaps: dashes, markers, crossings; several
// curves of one pen found one by one.
#include "CurvesTestUtil.h"

using namespace curves_test;
using drawing::Rgb;

namespace {

double Wave(double x) { return 40 + 20 * std::sin(x / 15.0); }

}  // namespace

TEST(CurvesChains, DashesAreJoined) {
  Drawing d(200, 80);
  d.Curve(Wave, 5, 195, 2, Rgb(44, 160, 44), 9, 6);
  const curves::Found f = Find(d);
  ASSERT_EQ(f.curves.size(), 1u);
  EXPECT_LE(f.curves[0].first, 7);
  EXPECT_GE(f.curves[0].last, 190);
  EXPECT_GE(Right(Trace(d, f, 0), Wave, 8, 190), 0.95);
}

TEST(CurvesChains, MarkersAreJoined) {
  for (const bool bLine : {true, false}) {
    Drawing d(200, 80);
    const std::uint32_t purple = Rgb(148, 103, 189);
    if (bLine) d.Curve(Wave, 5, 195, 1.2, purple);
    for (double x = 5; x <= 195; x += 19) d.Disc(x, Wave(x), 3.5, purple);
    const curves::Found f = Find(d);
    ASSERT_EQ(f.curves.size(), 1u) << bLine;
    EXPECT_LE(f.curves[0].first, 6) << bLine;
    EXPECT_GE(f.curves[0].last, 194) << bLine;
    // Markers alone: their centres joined.
    EXPECT_GE(Right(Trace(d, f, 0), Wave, 10, 190, bLine ? 1.5 : 4.0), 0.9) << bLine;
  }
}

TEST(CurvesChains, CrossingCurvesOfOnePenAreTwo) {
  Drawing d(200, 90);
  const auto rising = [](double x) { return 80 - 0.35 * x; };
  const auto falling = [](double x) { return 10 + 0.35 * x; };
  d.Curve(rising, 5, 195, 2, drawing::kBlack), d.Curve(falling, 5, 195, 2, drawing::kBlack);
  const curves::Found f = Find(d);
  ASSERT_EQ(f.curves.size(), 2u);
  // Each goes straight on through the crossing, whichever is numbered first.
  const Traced a = Trace(d, f, 0), b = Trace(d, f, 1);
  EXPECT_GE(std::max(Right(a, falling, 8, 192) + Right(b, rising, 8, 192),
                     Right(a, rising, 8, 192) + Right(b, falling, 8, 192)),
            1.9);
}
