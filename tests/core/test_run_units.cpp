// The envelope in a chart's units: the y axis's values at the traced rows,
// the x axis's times at the traced columns. The expected values are worked
// out by hand from the rows and columns the fixture draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BlockTestUtil.h"
#include "core/Run.h"

using trace::Edge;
using trace::Rect;

namespace {

// 6 columns, 21 rows: the first dark pixel of column x at kRows[x]; column 5
// holds a run of two, rows 10 and 11, whose centre is row 10.5.
constexpr int kRows[] = {20, 16, 12, 8, 4, 10};

pic::TBitmap Chart() {
  const int width = 6, height = 21;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0xFFFFFF);
  auto dark = [&](int x, int y) { pixels[static_cast<std::size_t>(y * width + x)] = 0; };
  for (int x = 0; x < width; ++x) dark(x, kRows[x]);
  dark(5, 11);
  pic::TBitmap b;
  b.Assign(width, height, std::move(pixels));
  return b;
}

core::AxisCalibration Axis(const char* text) {
  std::string why;
  const auto axis = core::ParseAxisCalibration(text, &why);
  EXPECT_TRUE(axis) << text << ": " << why;
  return axis.value_or(core::AxisCalibration{});
}

core::Request Calibrated(const char* y, const char* x = nullptr) {
  core::Request r;
  if (y) r.calibration.y = Axis(y);
  if (x) r.calibration.x = Axis(x);
  return r;
}

}  // namespace

// Rows 20 .. 0 of the linear axis "0@20,5@0" are the values (20 - row) / 4,
// of the log axis "1@20,1e5@0,log" the values 10^((20 - row) / 4): every one
// exact in binary but the half decades.
TEST(RunUnits, TheValuesAreTheYAxisValuesOfTheTracedRows) {
  const double kHalf = std::sqrt(1e5);  // 10^2.5, row 10
  const struct {
    const char* what;
    const char* y;
    Edge edge;
    std::vector<double> values;
  } cases[] = {
      {"linear, top edge", "0@20,5@0", Edge::kTop, {0, 1, 2, 3, 4, 2.5}},
      {"linear, centre: row 10.5", "0@20,5@0", Edge::kCentre, {0, 1, 2, 3, 4, 2.375}},
      {"linear, bottom edge: row 11", "0@20,5@0", Edge::kBottom, {0, 1, 2, 3, 4, 2.25}},
      {"linear, given top first", "8@4,0@20", Edge::kTop, {0, 2, 4, 6, 8, 5}},
      {"log, top edge", "1@20,1e5@0,log", Edge::kTop, {1, 10, 100, 1000, 10000, kHalf}},
      {"log, bottom edge: row 11", "1@20,1e5@0,log", Edge::kBottom,
       {1, 10, 100, 1000, 10000, std::pow(10.0, 2.25)}},
  };
  for (const auto& c : cases) {
    core::Request r = Calibrated(c.y);
    r.options.edge = c.edge;
    const std::vector<double> got = Values(core::Run(Chart(), r).envelope);
    ASSERT_EQ(got.size(), c.values.size()) << c.what;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_DOUBLE_EQ(got[k], c.values[k]) << c.what << " " << k;
    // The rows whose values are whole powers of two or ten come out exact.
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(got[k], c.values[k]) << c.what << " " << k;
  }
}

// A region's heights count from its own bottom edge, which is neither the
// picture's nor its height: the values stay those of the picture's rows.
TEST(RunUnits, ARegionGivesTheValuesOfThePictureRows) {
  for (const char* y : {"0@20,5@0", "1@20,1e5@0,log"}) {
    const std::vector<double> whole = Values(core::Run(Chart(), Calibrated(y)).envelope);
    core::Request r = Calibrated(y);
    r.options.region = Rect{1, 3, 5, 15};  // rows 3 .. 17
    const std::vector<double> part = Values(core::Run(Chart(), r).envelope);
    EXPECT_EQ(part, std::vector<double>(whole.begin() + 1, whole.end())) << y;
  }
}

// "1@4,3@12": 0.25 s a column, 0 s at column 0.
TEST(RunUnits, TheTimeAxisIsTheXAxisAtTheTracedColumns) {
  const struct {
    const char* what;
    std::optional<Rect> region;
    bool bTrim;
    double dOrigin;
  } cases[] = {
      {"the whole picture", std::nullopt, false, 0.0},
      {"a region from column 2", Rect{2, 0, 4, 21}, false, 0.5},
      {"a region from column 3, trimmed", Rect{3, 0, 3, 21}, true, 0.75},
  };
  for (const auto& c : cases) {
    core::Request r = Calibrated(nullptr, "1@4,3@12");
    r.options.region = c.region;
    r.options.bTrim = c.bTrim;
    core::Result result = core::Run(Chart(), r);
    EXPECT_EQ(result.envelope.Origin(), c.dOrigin) << c.what;
    EXPECT_EQ(result.envelope.Step(), 0.25) << c.what;
  }
  // The values stay what the trace and its shaping make of the heights.
  core::Request plain;
  EXPECT_EQ(Values(core::Run(Chart(), Calibrated(nullptr, "1@4,3@12")).envelope),
            Values(core::Run(Chart(), plain).envelope));
}

// With a y axis the values are the axis's own; --range asks for decibels.
TEST(RunUnits, DecibelsOnlyWhenTheRangeIsGiven) {
  core::Request r = Calibrated("0@20,5@0");
  EXPECT_FALSE(core::InDecibels(r.shaping, r.calibration));
  r.shaping.dRange = 20.0;
  r.shaping.bRangeGiven = true;
  EXPECT_TRUE(core::InDecibels(r.shaping, r.calibration));
  // 0 .. 4 onto 0 .. 20 dB: the power of value v is 10^(v / 2).
  const std::vector<double> powers = Values(core::Run(Chart(), r).envelope);
  const double expected[] = {1, std::sqrt(10.0), 10, std::pow(10.0, 1.5), 100, std::pow(10.0, 1.25)};
  ASSERT_EQ(powers.size(), 6u);
  for (std::size_t k = 0; k < powers.size(); ++k) EXPECT_NEAR(powers[k], expected[k], 1e-12 * expected[k]) << k;
  r.shaping.bDecibel = false;  // --linear wins
  EXPECT_FALSE(core::InDecibels(r.shaping, r.calibration));
  // Without a y axis the default range applies as it always has.
  EXPECT_TRUE(core::InDecibels(core::Shaping{}, core::Calibration{}));
}
