// imgenv trace on real pictures: the options for regions, pens and edges,
// the failure of a picture without a curve or with damage at its end, and the
// warning of a frame.
#include "CliTestUtil.h"

#include <cstring>

#include "PngFixture.h"

namespace {

// A 40 x 30 picture with a black border all round and a stroke inside.
std::string Framed() {
  std::vector<std::uint32_t> p(40 * 30, W);
  for (std::size_t x = 0; x < 40; ++x) p[x] = p[29 * 40 + x] = K;
  for (std::size_t y = 0; y < 30; ++y) p[y * 40] = p[y * 40 + 39] = K;
  for (std::size_t x = 8; x < 32; ++x) p[(10 + x / 4) * 40 + x] = K;
  return Bitmap(40, 30, p);
}

}  // namespace

TEST_F(Cli, APictureWithoutCurveFails) {
  WriteFile(Path("blank.bmp"), Bitmap(5, 4, std::vector<std::uint32_t>(20, W)));
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  const Result r = Run("trace blank.bmp curve.bmp");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "imgenv trace: blank.bmp: no pixel darker than 0.5: nothing to trace; try "
                   "--threshold or --auto\n");
  EXPECT_EQ(r.out, "1 picture traced, 5 values written, 1 failed\n");
  EXPECT_FALSE(fs::exists(Path("blank.env")));
  EXPECT_TRUE(fs::exists(Path("curve.env")));
}

TEST_F(Cli, ATraceAlongAFrameIsSavedWithAWarning) {
  WriteFile(Path("framed.bmp"), Framed());
  const Result r = Run("trace framed.bmp");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "imgenv trace: framed.bmp: the trace runs along the top row: a frame or "
                   "border? try --region or --auto\n");
  EXPECT_EQ(r.out, "1 picture traced, 40 values written, 0 failed, 1 warning\n");
  EXPECT_TRUE(fs::exists(Path("framed.env")));

  // --auto finds the frame and the curve inside it: no warning, the origin
  // in the header.
  const Result a = Run("trace framed.bmp --auto --linear -v");
  EXPECT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(a.err, "");
  EXPECT_EQ(a.out, "framed.bmp: curve 1  #000000 black  columns 8-31  confidence 1.00\n"
                   "framed.bmp: set aside: frame 4\n"
                   "framed.bmp: curve 1 (#000000): region 1,1,38,28, pen #000000 --pen-tolerance 50, "
                   "edge centre, origin 8\n"
                   "1 picture traced, 24 values written, 0 failed\n");
  EXPECT_EQ(OriginAndStep(Path("framed.env")), std::make_pair(8.0, 1.0));
}

TEST_F(Cli, RegionTrimAndEdge) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  const struct {
    const char* args;
    double origin;
  } cases[] = {{"--region 1,0,3,4", 1}, {"--trim", 0}, {"--edge top", 0}, {"--edge=bottom --region 0,1,5,3", 0}};
  for (const auto& c : cases) {
    const Result r = Run(std::string("trace curve.bmp --linear -o out.env ") + c.args);
    EXPECT_EQ(r.code, 0) << c.args << ": " << r.err;
    EXPECT_EQ(OriginAndStep(Path("out.env")).first, c.origin) << c.args;
  }
  // The plain trace, asked for in so many words, is the plain trace.
  Run("trace curve.bmp -o plain.env");
  Run("trace curve.bmp -o top.env --edge top --threshold 0.5");
  EXPECT_EQ(Slurp(Path("plain.env")), Slurp(Path("top.env")));
}

TEST_F(Cli, BadValuesOfThePictureOptions) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"--region 1,2,3", "--region 1,2,3: give X,Y,W,H or auto"},
      {"--region 1,2,3,4,5", "--region 1,2,3,4,5: give X,Y,W,H or auto"},
      {"--region 0,0,0,4", "--region 0,0,0,4: the region is empty"},
      {"--region a,0,1,1", "--region: \"a\" is not a whole number from 0 to 2147483647"},
      {"--pen chartreuse", "--pen chartreuse: not a colour; give #rrggbb, a name such as navy, or auto"},
      {"--pen-tolerance 101", "--pen-tolerance 101: give a colour distance from 0 to 100"},
      {"--pen-tolerance -1", "--pen-tolerance -1: give a colour distance from 0 to 100"},
      {"--edge middle", "--edge middle: give top, centre or bottom"},
  };
  for (const auto& c : cases) {
    const Result r = Run(std::string("trace curve.bmp ") + c.args);
    EXPECT_NE(r.code, 0) << c.args;
    EXPECT_EQ(r.err, std::string("imgenv trace: ") + c.message + "\n") << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_FALSE(fs::exists(Path("curve.env"))) << c.args;
  }
  // A region beyond one picture fails that picture alone.
  WriteFile(Path("wide.bmp"), Bitmap(8, 4, std::vector<std::uint32_t>(32, K)));
  const Result r = Run("trace curve.bmp wide.bmp --region 0,0,6,4");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "imgenv trace: curve.bmp: the region 0,0,6,4 reaches beyond the picture of 5x4\n");
  EXPECT_FALSE(fs::exists(Path("curve.env")));
  EXPECT_TRUE(fs::exists(Path("wide.env")));
}

TEST_F(Cli, PenColourWithTolerance) {
  std::vector<std::uint32_t> p(6 * 5, W);
  for (std::size_t x = 0; x < 6; ++x) p[1 * 6 + x] = K, p[3 * 6 + x] = 0x0000FF;  // black above red
  WriteFile(Path("two.bmp"), Bitmap(6, 5, p));
  const Result r = Run("trace two.bmp --pen red --linear -v");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "two.bmp: region 0,0,6,5, pen #ff0000 --pen-tolerance 20, edge top, origin 0\n"
                   "1 picture traced, 6 values written, 0 failed\n");
  EXPECT_EQ(Stored(Path("two.env")), D(6, 2.0));
}

// The plain trace reads the rows only down to the top row here, and stops;
// the damage after the rows refuses the picture all the same, with or
// without options, and nothing is written.
TEST_F(Cli, APngDamagedAfterItsRowsFails) {
  const Bytes top(6, 0x00), paper(6, 0xF0);
  // A mask reads the picture's rows through itself: damage still refuses it.
  WriteFile(Path("mask.bmp"), Bitmap(6, 4, std::vector<std::uint32_t>(24, W)));
  for (const DamagedPng& c : DamageAfterTheRows({top, paper, paper, paper})) {
    WriteBytes(Path(c.name), c.bytes.data(), c.bytes.size());
    for (const char* options : {"", " --auto", " --pen black", " --mask mask.bmp"}) {
      const Result r = Run(std::string("trace ") + c.name + options);
      EXPECT_EQ(r.code, 1) << c.name << options;
      EXPECT_EQ(r.err, std::string("imgenv trace: ") + c.name + ": " + c.reason + "\n") << options;
      EXPECT_EQ(r.out, "0 pictures traced, 0 values written, 1 failed\n") << c.name << options;
      std::vector<std::string> left;
      for (const auto& e : fs::directory_iterator(m_dir))
        if (e.path().filename() != "mask.bmp") left.push_back(e.path().filename().string());
      EXPECT_EQ(left, std::vector<std::string>{c.name}) << options << ": only the picture stays";
    }
    fs::remove(Path(c.name));
  }
}
