// imgenv trace --mask: the pixels a mask picture marks taken for paper, in
// the plain trace, with options and with the curve finder; a mask that does
// not fit or cannot be read refused, naming it, before anything is written.
#include "CliTestUtil.h"
#include "DrawTestUtil.h"
#include "PngFixture.h"

namespace {

constexpr int kWidth = 12, kHeight = 10;

// A curve rising from row 9 to row 2 and a stray stroke above it in row 2,
// columns 3 .. 7.
std::vector<std::uint32_t> Picture(bool bStray) {
  std::vector<std::uint32_t> p(kWidth * kHeight, W);
  const auto at = [](int x, int y) { return static_cast<std::size_t>(y * kWidth + x); };
  for (int x = 0; x < kWidth; ++x) p[at(x, 9 - x * 2 / 3)] = K;
  if (bStray)
    for (int x = 3; x <= 7; ++x) p[at(x, 2)] = K;
  return p;
}

// A grey PNG: black over the stray stroke, white elsewhere.
std::string StrayMaskPng(int width = kWidth, int height = kHeight) {
  std::vector<Bytes> rows(static_cast<std::size_t>(height), Bytes(static_cast<std::size_t>(width), 255));
  for (int x = 2; x <= 8 && x < width; ++x) rows[2][static_cast<std::size_t>(x)] = 0;
  const Bytes png = Png(GreyPngChunks(rows));
  return std::string(png.begin(), png.end());
}

}  // namespace

TEST_F(Cli, TraceMaskTakesMaskedPixelsForPaper) {
  WriteFile(Path("stray.bmp"), Bitmap(kWidth, kHeight, Picture(true)));
  WriteFile(Path("clean.bmp"), Bitmap(kWidth, kHeight, Picture(false)));
  WriteFile(Path("mask.png"), StrayMaskPng());
  for (const std::string options : {"--linear", "--linear --pen black", "--linear --edge centre --trim"}) {
    SCOPED_TRACE(options);
    ASSERT_EQ(Run("trace clean.bmp -o clean.env " + options).code, 0);
    ASSERT_EQ(Run("trace stray.bmp -o unmasked.env " + options).code, 0);
    const Result r = Run("trace stray.bmp -o masked.env --mask mask.png " + options);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(Stored(Path("unmasked.env")), Stored(Path("clean.env"))) << "the stray stroke must show";
    EXPECT_EQ(Slurp(Path("masked.env")), Slurp(Path("clean.env")));
  }
}

// The curve finder looks at the masked picture: the upper series painted
// out leaves one curve.
TEST_F(Cli, TraceMaskHidesACurveFromTheCurveFinder) {
  drawing::Drawing d(160, 100);
  d.Frame(8, 4, 155, 92, drawing::kBlack);
  d.Curve([](double x) { return 70 + 8 * std::sin(x / 11.0); }, 12, 151, 2.5, drawing::Rgb(31, 119, 180));
  d.Curve([](double x) { return 30 + 8 * std::sin(x / 13.0); }, 12, 151, 2.5, drawing::Rgb(255, 127, 14));
  WriteFile(Path("chart.bmp"), Bitmap(d.w, d.h, d.px));
  std::vector<std::uint32_t> mask(static_cast<std::size_t>(d.w * d.h), W);
  for (int y = 15; y <= 45; ++y)
    for (int x = 9; x <= 154; ++x) mask[static_cast<std::size_t>(y * d.w + x)] = K;
  WriteFile(Path("upper.bmp"), Bitmap(d.w, d.h, mask));
  ASSERT_EQ(Run("trace chart.bmp --curve 2 -o two.env").code, 0);
  const Result r = Run("trace chart.bmp --curve 2 -o masked.env --mask upper.bmp");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "imgenv trace: chart.bmp: curve 2 asked for, 1 curve found; see imgenv curves\n");
  // The one left is the lower series, curve 2 unmasked.
  ASSERT_EQ(Run("trace chart.bmp --curve 1 -o one.env --mask upper.bmp").code, 0);
  EXPECT_EQ(Slurp(Path("one.env")), Slurp(Path("two.env")));
}

TEST_F(Cli, TraceMaskThatDoesNotFitOrCannotBeReadIsRefusedNamingIt) {
  WriteFile(Path("stray.bmp"), Bitmap(kWidth, kHeight, Picture(true)));
  WriteFile(Path("small.png"), StrayMaskPng(kWidth - 2, kHeight));
  WriteFile(Path("words.png"), "not a picture");
  const struct {
    const char* mask;
    const char* err;
  } cases[] = {
      {"small.png", "imgenv trace: small.png is a mask of 10x10 pixels, not of the picture's 12x10: give a "
                    "mask of the picture's size\n"},
      {"missing.png", "imgenv trace: cannot open missing.png: No such file or directory\n"},
      {"words.png", "imgenv trace: words.png: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    const Result r = Run(std::string("trace stray.bmp --mask ") + c.mask);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err);
    EXPECT_FALSE(fs::exists(Path("stray.env")));
  }
}

// The mask is painted on the picture as it is: a sheet flattened from it
// (here its columns from 10 on) loses the masked stroke as well, whatever
// size the flattened sheet has.
TEST_F(Cli, TraceMaskGoesBeforeTheSheetIsFlattened) {
  drawing::Drawing d(160, 100);
  d.Curve([](double x) { return 60 + 15 * std::sin(x / 17.0); }, 0, 159, 3.0, drawing::kBlack);
  const std::vector<std::uint32_t> clean = d.px;
  std::vector<std::uint32_t> mask(clean.size(), W);
  for (int y = 10; y <= 20; ++y)
    for (int x = 40; x <= 90; ++x) {
      d.px[static_cast<std::size_t>(y * d.w + x)] = K;
      mask[static_cast<std::size_t>(y * d.w + x)] = K;
    }
  WriteFile(Path("clean.bmp"), Bitmap(d.w, d.h, clean));
  WriteFile(Path("stray.bmp"), Bitmap(d.w, d.h, d.px));
  WriteFile(Path("mask.bmp"), Bitmap(d.w, d.h, mask));
  const std::string sheet = " --linear --sheet 10,0,160,0,160,100,10,100";
  ASSERT_EQ(Run("trace clean.bmp -o clean.env" + sheet).code, 0);
  ASSERT_EQ(Run("trace stray.bmp -o unmasked.env" + sheet).code, 0);
  const Result r = Run("trace stray.bmp -o masked.env --mask mask.bmp" + sheet);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Stored(Path("unmasked.env")), Stored(Path("clean.env"))) << "the stray stroke must show";
  EXPECT_EQ(Slurp(Path("masked.env")), Slurp(Path("clean.env")));
}
