// imgenv trace --x-axis and --y-axis: the envelope in the chart's units, and
// what the two options refuse.
#include <cmath>

#include "CliTestUtil.h"

namespace {

// 4 x 9: the first dark pixel of each column at rows 8, 4, 0 and 6.
std::string Chart() {
  std::vector<std::uint32_t> p(4 * 9, W);
  const int rows[] = {8, 4, 0, 6};
  for (int x = 0; x < 4; ++x) p[static_cast<std::size_t>(rows[x] * 4 + x)] = K;
  return Bitmap(4, 9, p);
}

blk::Block Load(const std::string& path) {
  blk::Block b;
  EXPECT_TRUE(b.Load(path.c_str(), 0, -1)) << path;
  return b;
}

}  // namespace

// The values worked out from the rows: "0@8,2@0" gives (8 - row) / 4,
// "1@8,1e4@0,log" gives 10^((8 - row) / 2); "3@2,4@6" 0.25 s a column
// from 2.5 s at column 0.
TEST_F(Cli, TraceInTheAxesUnits) {
  WriteFile(Path("chart.bmp"), Chart());
  const struct {
    const char* args;
    D values;
    double dOrigin, dStep;
  } cases[] = {
      {"--y-axis 0@8,2@0", {0, 1, 2, 0.5}, 0, 1},
      {"--y-axis 1@8,1e4@0,log", {1, 100, 1e4, 10}, 0, 1},
      {"--y-axis 0@8,2@0 --x-axis 3@2,4@6", {0, 1, 2, 0.5}, 2.5, 0.25},
      // 0 .. 2 onto 0 .. 20 dB: 10^value.
      {"--y-axis 0@8,2@0 --range 20", {1, 10, 100, std::sqrt(10.0)}, 0, 1},
      {"--y-axis=0@8,2@0 --linear", {0, 1, 2, 0.5}, 0, 1},
  };
  for (const auto& c : cases) {
    const Result r = Run(std::string("trace chart.bmp -o out.env ") + c.args);
    ASSERT_EQ(r.code, 0) << c.args << ": " << r.err;
    blk::Block b = Load(Path("out.env"));
    const D got = Values(b);
    ASSERT_EQ(got.size(), c.values.size()) << c.args;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_DOUBLE_EQ(got[k], c.values[k]) << c.args << " " << k;
    EXPECT_EQ(b.Origin(), c.dOrigin) << c.args;
    EXPECT_EQ(b.Step(), c.dStep) << c.args;
  }
  // An x axis alone times the power ratios of the plain trace.
  ASSERT_EQ(Run("trace chart.bmp -o plain.env").code, 0);
  ASSERT_EQ(Run("trace chart.bmp -o timed.env --x-axis 3@2,4@6").code, 0);
  EXPECT_EQ(Stored(Path("timed.env")), Stored(Path("plain.env")));
}

TEST_F(Cli, BadAxes) {
  WriteFile(Path("chart.bmp"), Chart());
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"--x-axis 1@0,10@3,log",
       "--x-axis 1@0,10@3,log: an envelope's time axis is an origin and a step, which a log axis is "
       "not; give a linear x axis"},
      {"--x-axis 2@0,1@3", "--x-axis 2@0,1@3: the times must grow from left to right"},
      {"--x-axis 0@0,1@1 --duration 2", "--duration and --x-axis both give the time axis: give one"},
      {"--y-axis 1@0", "--y-axis 1@0: two points V1@P1,V2@P2 are needed"},
      {"--y-axis 1@0,2@0", "--y-axis 1@0,2@0: the two points are at the same pixel"},
      {"--y-axis 0@0,1@8,log", "--y-axis 0@0,1@8,log: a log axis needs values above 0"},
      {"--y-axis 0@0,1@8,lin", "--y-axis 0@0,1@8,lin: only \",log\" may follow the two points"},
  };
  for (const auto& c : cases) {
    const Result r = Run(std::string("trace chart.bmp ") + c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_EQ(r.err, std::string("imgenv trace: ") + c.message + "\n") << c.args;
    EXPECT_FALSE(fs::exists(Path("chart.env"))) << c.args;
  }
}
