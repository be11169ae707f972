// Gaps filled along the curve: a gap at a peak keeps its peak.
#include <gtest/gtest.h>

#include "curves/Gaps.h"

TEST(CurvesGaps, APeakInAGapIsKept) {
  // Rising by 2 a column, then falling: the gap spans the peak.
  std::vector<double> v = {2, 4, 6, 8, 0, 0, 0, 8, 6, 4, 2};
  curves::FillAlongCurve(v, 1, 100);
  EXPECT_GT(v[5], 9.0);  // a straight line through the gap stays at 8
  EXPECT_DOUBLE_EQ(v[4], v[6]);
}

TEST(CurvesGaps, EndsStayAndStraightStretchesStayStraight) {
  std::vector<double> v = {0, 0, 1, 2, 3, 0, 0, 6, 7, 0};
  curves::FillAlongCurve(v, 1, 100);
  const std::vector<double> want = {0, 0, 1, 2, 3, 4, 5, 6, 7, 0};
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], want[i], 1e-9) << i;
}

TEST(CurvesGaps, ASwingStaysWithinThePicture) {
  // Falling steeply into a long gap and rising steeply out of it: the cubic
  // would swing below the bottom row.
  std::vector<double> v = {40, 20, 2, 0, 0, 0, 0, 0, 0, 2, 20, 40};
  curves::FillAlongCurve(v, 1, 50);
  for (const double d : v) EXPECT_GE(d, 1.0);
}

TEST(CurvesGaps, EndsExtendAlongTheSlopeWithinThePicture) {
  std::vector<double> v = {0, 0, 10, 13, 16, 19, 22, 20, 18, 16, 0, 0};
  curves::ExtendAlongCurve(v, 1, 30);
  const std::vector<double> want = {4, 7, 10, 13, 16, 19, 22, 20, 18, 16, 14, 12};
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], want[i], 1e-9) << i;
  std::vector<double> steep = {0, 0, 3, 9, 15, 0};
  curves::ExtendAlongCurve(steep, 1, 18);
  EXPECT_DOUBLE_EQ(steep[0], 1.0);
  EXPECT_DOUBLE_EQ(steep[5], 18.0);
}
