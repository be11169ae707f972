// imgenv trace --sheet: a photographed sheet flattened from the corners
// found or given, --auto finding it too, --sheet off tracing the picture as
// it is, and corners that give no sheet refused.
#include <cmath>

#include "CliTestUtil.h"

namespace {

constexpr int kW = 240, kH = 160;
// The sheet's corners: top-left, top-right, bottom-right, bottom-left.
const double kQuad[8] = {30, 20, 215, 30, 205, 145, 22, 135};

bool InSheet(double x, double y) {
  for (int i = 0; i < 4; ++i) {
    const double ax = kQuad[2 * i], ay = kQuad[2 * i + 1];
    const double bx = kQuad[(2 * i + 2) % 8], by = kQuad[(2 * i + 3) % 8];
    if ((bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0) return false;
  }
  return true;
}

// White paper with a black curve across it on a dark table.
std::string Photo() {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(kW * kH));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool bCurve = std::abs(y - (85 + 25 * std::sin(x / 20.0))) <= 1.5 && x > 40 && x < 195;
      px[static_cast<std::size_t>(y * kW + x)] = !InSheet(x, y) ? 0x404040 : bCurve ? K : W;
    }
  return Bitmap(kW, kH, px);
}

}  // namespace

TEST_F(Cli, TraceSheetFlattensTheSheetFoundOrGiven) {
  WriteFile(Path("photo.bmp"), Photo());
  // The flattened sheet: as wide as its longer of top and bottom edge.
  const std::size_t width = static_cast<std::size_t>(std::lround(std::hypot(215 - 30, 30 - 20)));
  const struct {
    const char* args;
    std::size_t values;
    bool bSheet;
  } cases[] = {
      {"--sheet auto", width, true},
      {"--sheet 30,20,215,30,205,145,22,135", width, true},
      {"--sheet off", kW, false},
      {"--sheet auto --sheet off", kW, false},
  };
  for (const auto& c : cases) {
    const Result r = Run(std::string("trace photo.bmp -v --linear -o out.env ") + c.args);
    EXPECT_EQ(r.code, 0) << c.args << ": " << r.err;
    EXPECT_EQ(r.out.find(", sheet ") != std::string::npos, c.bSheet) << c.args << ": " << r.out;
    EXPECT_EQ(Stored(Path("out.env")).size(), c.values) << c.args;
  }
  // --auto finds the sheet itself; --sheet off keeps the photograph's columns.
  const Result a = Run("trace photo.bmp --auto -v -o auto.env");
  EXPECT_EQ(a.code, 0) << a.err;
  EXPECT_NE(a.out.find(", sheet 30,20,215,30,205,145,22,135"), std::string::npos) << a.out;
  const Result off = Run("trace photo.bmp --auto --sheet off -v -o off.env");
  EXPECT_EQ(off.code, 0) << off.err;
  EXPECT_EQ(off.out.find(", sheet "), std::string::npos) << off.out;
}

TEST_F(Cli, TraceSheetRefusesWhatGivesNoSheet) {
  WriteFile(Path("photo.bmp"), Photo());
  const struct {
    const char* args;
    int code;
    const char* message;
  } cases[] = {
      {"--sheet 1,2,3", 2, "imgenv trace: --sheet 1,2,3: give auto, off or the corners X1,Y1,X2,Y2,X3,Y3,X4,Y4"},
      {"--sheet 1,2,3,4,5,6,7,8,9", 2, "--sheet 1,2,3,4,5,6,7,8,9: give auto, off or the corners"},
      {"--sheet on", 2, "--sheet on: give auto, off or the corners"},
      {"--sheet 0,0,0,159,239,159,239,0", 1,
       "photo.bmp: the sheet's corners are no convex quadrilateral in the order top-left, top-right, "
       "bottom-right, bottom-left"},
  };
  for (const auto& c : cases) {
    const Result r = Run(std::string("trace photo.bmp -o out.env ") + c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_FALSE(fs::exists(Path("out.env"))) << c.args;
  }
}
