// Lines, frames and axes: their pixels out of the curves, the plot area
// inside them, and a curve's flat stretch left a curve.
#include "CurvesTestUtil.h"

using namespace curves_test;
using drawing::Rgb;

namespace {

const std::uint32_t kBlue = Rgb(31, 119, 180);

double Wave(double x) { return 45 + 22 * std::sin(x / 14.0); }

}  // namespace

TEST(CurvesStraight, LAxesBoundThePlotArea) {
  // Axes as an L with an arrow at the top of the y axis, the curve inside.
  Drawing d(160, 100);
  d.Box(20, 8, 21, 85, drawing::kBlack);   // y axis, columns 20-21
  d.Box(20, 84, 150, 85, drawing::kBlack); // x axis, rows 84-85
  d.Segment(20.5, 4, 16, 12, 1.5, drawing::kBlack), d.Segment(20.5, 4, 25, 12, 1.5, drawing::kBlack);
  d.Curve(Wave, 25, 145, 2.5, kBlue);
  const curves::Found f = Find(d);
  EXPECT_EQ(f.aside.axes, 2);
  EXPECT_EQ(f.plot.x, 22);
  EXPECT_EQ(f.plot.y + f.plot.height, 84);
  ASSERT_EQ(f.curves.size(), 1u);
  EXPECT_GE(Right(Trace(d, f, 0), Wave, 27, 143), 0.97);
}

TEST(CurvesStraight, AGridLineIsNoFrame) {
  // L axes and black grid lines; the curve's peaks rise above the topmost
  // grid line, below the top of the y axis: the plot area reaches there.
  Drawing d(160, 100);
  d.Box(20, 5, 20, 85, drawing::kBlack);
  d.Box(20, 85, 150, 85, drawing::kBlack);
  for (int y = 25; y < 85; y += 15) d.Box(21, y, 150, y, drawing::kBlack);
  for (int x = 45; x < 150; x += 25) d.Box(x, 5, x, 84, drawing::kBlack);
  const auto row = [](double x) { return 45 + 30 * std::sin(x / 12.0); };  // rows 15 .. 75
  d.Curve(row, 23, 148, 2, kBlue);
  const curves::Found f = Find(d);
  EXPECT_LE(f.plot.y, 6);
  EXPECT_GE(f.aside.grid, 4);
  ASSERT_GE(f.curves.size(), 1u);
  EXPECT_GE(Right(Trace(d, f, 0), row, 25, 146), 0.95);
}

TEST(CurvesStraight, AGridInThePensColourIsSetAside) {
  Drawing d(160, 100);
  for (int y = 10; y < 95; y += 12) d.Box(0, y, 159, y, kBlue);
  for (int x = 10; x < 160; x += 20) d.Box(x, 0, x, 99, kBlue);
  d.Curve(Wave, 8, 152, 2.5, kBlue);
  const curves::Found f = Find(d);
  EXPECT_GE(f.aside.grid, 10);
  ASSERT_EQ(f.curves.size(), 1u) << curves::ListCurves(f).back();
  EXPECT_GE(Right(Trace(d, f, 0), Wave, 10, 150), 0.95);
}

TEST(CurvesStraight, AFlatStretchThatBendsOffStaysTheCurves) {
  // Flat along row 60 for the first and the last third, a hump between.
  const auto row = [](double x) { return x < 55 || x > 105 ? 60.0 : 60 - 35 * std::sin((x - 55) * M_PI / 50); };
  Drawing d(160, 90);
  d.Curve(row, 5, 155, 3, drawing::kBlack);
  const curves::Found f = Find(d);
  ASSERT_EQ(f.curves.size(), 1u);
  EXPECT_EQ(f.aside.lines, 0);
  EXPECT_GE(Right(Trace(d, f, 0), row, 7, 153), 0.97);
}
