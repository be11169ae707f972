/*
 * Axis texts of two VALUE@PIXEL points, with ",log" for a logarithmic axis, are parsed and then
 * asked for values at other pixels. The tests check values at, between and beyond the two points,
 * then that Text() parses back to equal fields. Refused texts have to return no axis and give a
 * reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Calibration.h"

namespace {

// A failed parse is recorded but does not stop the test: the caller goes on with a default
// calibration, so later mismatches may only follow from the first.
core::AxisCalibration Parse(const char* text) {
  std::string why;
  const auto axis = core::ParseAxisCalibration(text, &why);
  EXPECT_TRUE(axis) << text << ": " << why;
  return axis.value_or(core::AxisCalibration{});
}

TEST(CalibrationTest, LinearAxesGiveTheirPointsExactlyAndExtendBeyondThem) {
  // y counted from the top: 0.3 at row 100 and 0.1 at row 400, so a value
  // rises as the row falls.
  const auto y = Parse("0.1@400,0.3@100");
  EXPECT_EQ(y.ValueAt(400), 0.1);
  EXPECT_EQ(y.ValueAt(100), 0.3);
  EXPECT_DOUBLE_EQ(y.ValueAt(250), 0.2);
  // Row 700 lies 300 rows past row 400, and 300 rows are worth 0.2: 0.1 - 0.2 = -0.1.
  EXPECT_DOUBLE_EQ(y.ValueAt(700), -0.1);
  const auto x = Parse("-2.5@10,7.5e0@110");
  EXPECT_DOUBLE_EQ(x.ValueAt(60), 2.5);
  EXPECT_DOUBLE_EQ(x.ValueAt(0), -3.5);
}

TEST(CalibrationTest, LogAxesAreLinearInTheLogarithm) {
  const auto y = Parse("1e-3@500,1000@20,log");
  EXPECT_TRUE(y.bLog);
  EXPECT_EQ(y.ValueAt(500), 1e-3);
  EXPECT_EQ(y.ValueAt(20), 1000.0);
  // Six decades over 480 rows: one decade every 80 rows.
  EXPECT_DOUBLE_EQ(y.ValueAt(420), 1e-2);
  EXPECT_DOUBLE_EQ(y.ValueAt(260), 1.0);
  // 200 rows above row 500 are 2.5 decades, so the exponent is -3 + 2.5 = -0.5.
  EXPECT_DOUBLE_EQ(y.ValueAt(300), std::pow(10.0, -0.5));
}

TEST(CalibrationTest, TextReadsBackAsTheSameCalibration) {
  for (const char* text : {"0.1@400,0.3@100", "1e-3@500,1000@20,log", "-40@12.5,0@7"}) {
    const auto axis = Parse(text);
    const auto again = Parse(axis.Text().c_str());
    EXPECT_EQ(again.dValue1, axis.dValue1);
    EXPECT_EQ(again.dPixel1, axis.dPixel1);
    EXPECT_EQ(again.dValue2, axis.dValue2);
    EXPECT_EQ(again.dPixel2, axis.dPixel2);
    EXPECT_EQ(again.bLog, axis.bLog);
  }
  EXPECT_EQ(Parse("0.1@400,0.3@100").Text(), "0.1@400,0.3@100");
  // The spelling may change, 1e-3 to 0.001, as long as the numbers stay.
  EXPECT_EQ(Parse("1e-3@500,1000@20,log").Text(), "0.001@500,1000@20,log");
}

TEST(CalibrationTest, MalformedOrDegenerateAxesAreRefusedWithTheReason) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"1@2", "two points"},
      {"1@2,3", "VALUE@PIXEL"},
      {"1@2,3@x", "VALUE@PIXEL"},
      {"1@2,3@4,lin", "\",log\""},
      {"1@2,3@4,log,log", "\",log\""},
      {"1e999@2,3@4", "too large"},
      {"1@5,3@5", "same pixel"},
      {"2@5,2@9", "same value"},
      {"0@5,10@9,log", "above 0"},
      {"-1@5,10@9,log", "above 0"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(core::ParseAxisCalibration(c.text, &why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
  }
}

}  // namespace
