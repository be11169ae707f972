// A chart's axes read from its picture by OCR: small charts of the corpus
// (tools/corpus/charts.py) with their true calibration from the plotting
// library's own transform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "axes/ReadAxes.h"
#include "picture/Picture.h"

namespace {

pic::TBitmap Chart(const std::string& name) {
  pic::TBitmap b;
  b.LoadFromFile(IMGENV_SOURCE_DIR "/tests/data/axes/" + name);
  return b;
}

core::AxisCalibration Axis(double v1, double p1, double v2, double p2, bool bLog) {
  return {v1, p1, v2, p2, bLog};
}

// The axis read gives the true values at the true points within the values
// of a pixel and a half (log axes: in log10).
void ExpectNear(const core::AxisCalibration& read, const core::AxisCalibration& truth, const char* what) {
  ASSERT_EQ(read.bLog, truth.bLog) << what;
  auto f = [&](double v) { return truth.bLog ? std::log10(v) : v; };
  const double perPixel = std::abs(f(truth.dValue2) - f(truth.dValue1)) / std::abs(truth.dPixel2 - truth.dPixel1);
  for (double p : {truth.dPixel1, truth.dPixel2})
    EXPECT_NEAR(f(read.ValueAt(p)), f(truth.ValueAt(p)), 1.5 * perPixel) << what << " at " << p << ": " << read.Text();
}

TEST(ReadAxesTest, LabelStylesAndUnits) {
  const struct {
    const char* chart;
    const char* what;
    core::AxisCalibration x, y;
    const char* yUnit;
  } cases[] = {
      // Decimal commas; "t / ms" on a ggplot-like grey panel.
      {"chart-17.png", "decimal comma", Axis(-5e-05, 75.6629, 0.00045, 491.7676, false),
       Axis(0.0, 272.9621, 1.0, 41.7314, false), ""},
      // Powers of ten with raised exponents, a log y axis; "t / ms".
      {"chart-79.png", "superscript powers", Axis(0.0, 83.4608, 0.0005, 351.2063, false),
       Axis(0.1, 231.4007, 1000.0, 38.7291, true), ""},
      // Unicode minus signs; "time (ms)" and "gain [dB]".
      {"chart-83.png", "minus signs", Axis(0.0, 99.9564, 0.002, 310.8491, false),
       Axis(-20.0, 158.1686, 10.0, 26.5373, false), "dB"},
  };
  for (const auto& c : cases) {
    const core::Calibration cal = axes::ReadAxes(Chart(c.chart));
    ASSERT_TRUE(cal.x && cal.y) << c.what;
    ExpectNear(*cal.x, c.x, c.what);
    ExpectNear(*cal.y, c.y, c.what);
    EXPECT_EQ(cal.xUnit, "s") << c.what;  // ms in seconds
    EXPECT_EQ(cal.yUnit, c.yUnit) << c.what;
  }
}

TEST(ReadAxesTest, AnAxisWhoseLabelsCannotBeReadIsNamed) {
  // The x labels of the minus-sign chart (below its axis at row 158)
  // struck through, row by row.
  const pic::TBitmap chart = Chart("chart-83.png");
  std::vector<std::uint32_t> px;
  for (int y = 0; y < chart.Height(); ++y)
    for (int x = 0; x < chart.Width(); ++x)
      px.push_back(y > 161 && y % 3 == 0 ? 0u : chart.Pixel(x, y));
  pic::TBitmap struck;
  struck.Assign(chart.Width(), chart.Height(), std::move(px));
  try {
    axes::ReadAxes(struck);
    FAIL() << "read";
  } catch (const axes::Unreadable& e) {
    EXPECT_EQ(std::string(e.what()).rfind("--axes auto: the x axis's labels cannot be read: ", 0), 0u) << e.what();
  }
}

TEST(ReadAxesTest, MisreadLabelsAreRefusedNotGuessed) {
  const struct {
    const char* chart;
    const char* axis;
    const char* what;
  } cases[] = {
      // y labels "0,0000" .. "0,0200" that Tesseract reads "08,0200" on a
      // line and "0,9200" with the first glyph apart: the second reading
      // differs in more than the glyph the first dropped, and every label
      // would be 0.9 too high together, on one scale.
      {"chart-756.png", "y", "a second reading changing more than the dropped glyph"},
      // x labels 0.0 .. 1.5 of which "1.0" and "1.5" read "10" and "15":
      // with "0.0" they lie on one scale, ten times too large; their points
      // are seen.
      {"chart-2321.png", "x", "decimal points dropped"},
  };
  for (const auto& k : cases) {
    try {
      const core::Calibration cal = axes::ReadAxes(Chart(k.chart));
      ADD_FAILURE() << k.what << ": read " << cal.x->Text() << " " << cal.y->Text();
    } catch (const axes::Unreadable& e) {
      const std::string start = std::string("--axes auto: the ") + k.axis + " axis's labels cannot be read: ";
      EXPECT_EQ(std::string(e.what()).rfind(start, 0), 0u) << k.what << ": " << e.what();
    }
  }
}

TEST(ReadAxesTest, AnOffsetTextScalesItsAxissLabels) {
  const struct {
    const char* chart;
    const char* what;
    core::AxisCalibration x, y;
  } cases[] = {
      // "1e7" below the x labels 0.00 .. 1.00 at the right end, "t / ms"
      // beside it in the same row: 0 .. 1e7 ms.
      {"chart-25.png", "1e7 on the x axis", Axis(0.0, 80.8342, 10000.0, 259.9435, false),
       Axis(-1.0, 95.7908, 1.0, 46.7709, false)},
      // "x10^-4" raised, below the x labels and "x10^-6" above the plot's box
      // at the y axis, the title centred above it.
      {"chart-712.png", "raised powers on both axes", Axis(0.0, 70.1890, 0.0002, 432.6269, false),
       Axis(0.0, 209.3538, 2e-06, 40.2220, false)},
  };
  for (const auto& c : cases) {
    const core::Calibration cal = axes::ReadAxes(Chart(c.chart));
    ASSERT_TRUE(cal.x && cal.y) << c.what;
    ExpectNear(*cal.x, c.x, c.what);
    ExpectNear(*cal.y, c.y, c.what);
    EXPECT_EQ(cal.xUnit, "s") << c.what;
  }
}

TEST(ReadAxesTest, AnOffsetTextThatCannotBeReadRefusesItsAxis) {
  // The "1e7" of chart-25 (rows 129-142, columns 228-257) struck through:
  // its labels alone would read ten million times too small.
  const pic::TBitmap chart = Chart("chart-25.png");
  std::vector<std::uint32_t> px;
  for (int y = 0; y < chart.Height(); ++y)
    for (int x = 0; x < chart.Width(); ++x)
      px.push_back(y == 136 && x >= 226 && x <= 259 ? 0u : chart.Pixel(x, y));
  pic::TBitmap struck;
  struck.Assign(chart.Width(), chart.Height(), std::move(px));
  try {
    const core::Calibration cal = axes::ReadAxes(struck);
    ADD_FAILURE() << "read " << cal.x->Text();
  } catch (const axes::Unreadable& e) {
    EXPECT_EQ(std::string(e.what()).rfind(
                  "--axes auto: the x axis's labels cannot be read: its offset or multiplier text cannot be read", 0),
              0u)
        << e.what();
  }
}

TEST(ReadAxesTest, WithoutTesseractsDataItSaysWhatToInstall) {
  const std::filesystem::path empty = std::filesystem::path(testing::TempDir()) / "axes-no-tessdata";
  std::filesystem::create_directories(empty);
  const char* before = std::getenv("TESSDATA_PREFIX");
  const std::string saved = before ? before : "";
  setenv("TESSDATA_PREFIX", empty.c_str(), 1);
  try {
    axes::ReadAxes(Chart("chart-83.png"));
    ADD_FAILURE() << "read without data";
  } catch (const axes::MissingData& e) {
    EXPECT_STREQ(e.what(), "--axes auto needs Tesseract's English data: install tesseract-ocr-eng");
  }
  if (before) setenv("TESSDATA_PREFIX", saved.c_str(), 1);
  else unsetenv("TESSDATA_PREFIX");
  std::filesystem::remove_all(empty);
}

}  // namespace
