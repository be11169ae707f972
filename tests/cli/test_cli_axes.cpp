// imgenv trace --axes auto: the envelope in the values of the chart's axes,
// the calibration printed by -v, and a refusal (nothing written) naming the
// axis or what to install.
#include "CliTestUtil.h"

namespace {

// A small chart of the corpus: x from 0 to 2 ms between columns 99.96 and
// 310.85, y from -20 at row 158.17 to 10 at row 26.54, minus signs as the
// Unicode minus.
const char kChart[] = IMGENV_SOURCE_DIR "/tests/data/axes/chart-83.png";

}  // namespace

TEST_F(Cli, TraceAxesAutoGivesTheAxesValues) {
  fs::copy_file(kChart, Path("chart.png"));
  const Result r = Run("trace chart.png --axes auto -v -o out.env");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("chart.png: --x-axis "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" --y-axis "), std::string::npos) << r.out;
  blk::Block b;
  ASSERT_TRUE(b.Load(Path("out.env").c_str(), 0, -1));
  // Time in seconds: a column is 2 ms / 210.89 columns.
  EXPECT_NEAR(b.Step(), 0.002 / (310.8491 - 99.9564), 0.01 * b.Step());
  EXPECT_GE(b.Origin(), 0.0);
  EXPECT_LT(b.Origin(), 0.0005);
  // The curve's values lie on the y axis's scale (-20 .. 10), not in pixels
  // or power ratios.
  for (double v : Values(b)) {
    EXPECT_GE(v, -20.0);
    EXPECT_LE(v, 10.0);
  }
  // The y axis's title names the values' unit in a CSV, unless told another.
  ASSERT_EQ(Run("trace chart.png --axes auto -o out.csv").code, 0);
  EXPECT_EQ(Slurp(Path("out.csv")).substr(0, 15), "time_s,value_dB");
  ASSERT_EQ(Run("trace chart.png --axes auto -o out.csv --y-unit V").code, 0);
  EXPECT_EQ(Slurp(Path("out.csv")).substr(0, 14), "time_s,value_V");
}

TEST_F(Cli, TraceAxesAutoRefusesWhatItCannotRead) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  const Result r = Run("trace curve.bmp --axes auto");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "imgenv trace: curve.bmp: --axes auto: the x axis's labels cannot be read: no axis lines found\n");
  EXPECT_FALSE(fs::exists(Path("curve.env")));
  const Result u = Run("trace curve.bmp --axes by-hand");
  EXPECT_EQ(u.code, 2);
  EXPECT_EQ(u.err, "imgenv trace: --axes by-hand: give auto (the axes read from the picture)\n");
  // The axes calibrate the picture's own pixels, not a flattened sheet's.
  const Result sheet = Run("trace curve.bmp --axes auto --sheet auto");
  EXPECT_EQ(sheet.code, 2);
  EXPECT_EQ(sheet.err, "imgenv trace: --axes auto reads the axes of the picture as it is: not with --sheet auto\n");
}

TEST_F(Cli, WithoutTesseractsDataOnlyAxesAutoFails) {
  fs::copy_file(kChart, Path("chart.png"));
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  fs::create_directories(Path("tessdata"));
  const std::string program = "TESSDATA_PREFIX='" + Path("tessdata") + "' '" IMGENV_BINARY "' ";
  const Result r = RunShell(program + "trace chart.png --axes auto");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "imgenv trace: --axes auto needs Tesseract's English data: install tesseract-ocr-eng\n");
  EXPECT_FALSE(fs::exists(Path("chart.env")));
  const Result plain = RunShell(program + "trace curve.bmp");
  EXPECT_EQ(plain.code, 0) << plain.err;
  EXPECT_TRUE(fs::exists(Path("curve.env")));
}

// The program reaches Tesseract through imgenv-ocr.so, loaded for --axes
// auto alone: a program without it says what is missing and traces the rest.
TEST_F(Cli, WithoutTheOcrPartOnlyAxesAutoFails) {
  fs::copy_file(kChart, Path("chart.png"));
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  fs::create_directories(Path("alone"));
  fs::copy_file(IMGENV_BINARY, Path("alone/imgenv"));
  const std::string program = "'" + Path("alone/imgenv") + "' ";
  const Result r = RunShell(program + "trace chart.png --axes auto");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("imgenv trace: --axes auto needs Tesseract (install libtesseract5 and tesseract-ocr-eng): "
                        "imgenv-ocr.so is in neither ", 0),
            0u)
      << r.err;
  EXPECT_FALSE(fs::exists(Path("chart.env")));
  const Result plain = RunShell(program + "trace curve.bmp");
  EXPECT_EQ(plain.code, 0) << plain.err;
  EXPECT_TRUE(fs::exists(Path("curve.env")));
}
