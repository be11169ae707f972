// The ends of a thick stroke cut across a steep stretch: their columns hold
// only part of the stroke, off the centre line, and are filled along the
// curve from the whole stroke either side.
#include "CurvesTestUtil.h"
#include "curves/CutEnds.h"

using namespace curves_test;
using drawing::Rgb;

namespace {

// Climbing and falling by up to 3 rows a column.
double Steep(double x) { return 50 - 36 * std::sin(x / 12.0); }

}  // namespace

TEST(CurvesCutEnds, AThickSteepDashedCurveFollowsItsCentreLine) {
  // Two dashes' ends share columns where the curve climbs steeply; the
  // runs there, taken as they are, lie up to 5 rows off (78% right).
  Drawing d(220, 100);
  d.Curve(Steep, 5, 215, 5, Rgb(31, 119, 180), 20, 12);
  const curves::Found f = Find(d);
  ASSERT_EQ(f.curves.size(), 1u);
  EXPECT_GE(Right(Trace(d, f, 0), Steep, 10, 210, 2.0), 0.9);
}

TEST(CurvesCutEnds, OnlyRunsMuchShorterThanOneNearAreCleared) {
  struct Case {
    const char* what;
    std::vector<int> lengths;
    std::vector<bool> cleared;
  };
  const std::vector<Case> cases = {
      {"a steep piece cut at both ends", {2, 5, 9, 12, 12, 12, 12, 12, 9, 4}, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"a flat stroke's ends a row short", {3, 4, 4, 4, 4, 3}, {0, 0, 0, 0, 0, 0}},
      {"two dashes' ends in the same columns", {12, 12, 8, 4, 3, 7, 12, 12}, {0, 0, 1, 1, 1, 1, 0, 0}},
      {"a stroke bending over a peak", {12, 11, 10, 9, 8, 7, 6, 5, 5, 6, 7}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<double> values;
    for (const int n : c.lengths) values.push_back(n > 0 ? 50.0 : 0.0);
    curves::ClearCutEnds(c.lengths, values);
    for (std::size_t i = 0; i < values.size(); ++i)
      EXPECT_EQ(values[i] == 0.0, c.cleared[i] || c.lengths[i] == 0) << c.what << ", column " << i;
  }
}
