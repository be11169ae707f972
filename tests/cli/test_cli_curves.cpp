// imgenv curves and trace --curve: the curves listed and numbered, each
// traced into its own envelope, and --auto honest about charts of several
// series and pictures without a curve.
#include "CliTestUtil.h"
#include "DrawTestUtil.h"

namespace {

// Pictures drawn from known formulas go to the program as bitmaps, and the tests check what curves
// lists and what trace writes. Expected distances therefore come from the same sines and ellipse
// that made the picture. Each test writes its picture first, because the commands read it by name,
// and then compares envelopes traced under different options value for value. An option used
// wrongly must end with exit code 2, a picture without a curve with 1.
const std::uint32_t kBlue = drawing::Rgb(31, 119, 180), kOrange = drawing::Rgb(255, 127, 14);

// Two series in a box: orange above, blue below.
std::string Chart() {
  drawing::Drawing d(160, 100);
  d.Frame(8, 4, 155, 92, drawing::kBlack);
  // Rows count downwards, so this series around row 70 is the lower one. It is drawn first but
  // must be listed second, which shows that the listing goes by position and not by drawing order.
  d.Curve([](double x) { return 70 + 8 * std::sin(x / 11.0); }, 12, 151, 2.5, kBlue);
  // This series stays within rows 22 to 38 and the blue one within 62 to 78, so the two never
  // touch or cross.
  d.Curve([](double x) { return 30 + 8 * std::sin(x / 13.0); }, 12, 151, 2.5, kOrange);
  return Bitmap(d.w, d.h, d.px);
}

// A hysteresis loop: a slanted ellipse over columns 20 .. 140.
std::string Loop() {
  drawing::Drawing d(160, 120);
  for (const double sign : {1.0, -1.0})
    d.Curve([sign](double x) {
      // c runs from -1 at column 20 to 1 at column 140. The clamp keeps 1 - c * c from going
      // negative, where the root would be NaN.
      const double c = std::clamp((x - 80) / 60, -1.0, 1.0);
      // With sign 1 the middle column 80 lies at row 30, with sign -1 at row 90. At both ends the
      // root is 0 and the halves meet, at row 80 on the left and row 40 on the right, which closes
      // the loop.
      return 60 - sign * 30 * std::sqrt(1 - c * c) - 20 * c;
    }, 20, 140, 2.5, drawing::kBlack);
  return Bitmap(d.w, d.h, d.px);
}

}  // namespace

TEST_F(Cli, ALoopIsListedAsOneAndTracedByBranch) {
  WriteFile(Path("loop.bmp"), Loop());
  const Result list = Run("curves loop.bmp");
  EXPECT_EQ(list.code, 0) << list.err;
  EXPECT_EQ(list.out.substr(0, 21), "1  #000000 black loop") << list.out;
  EXPECT_NE(Run("curves loop.bmp --json").out.find("\"loop\": true"), std::string::npos);

  // Upper by default; the lower branch lies below it, by the loop's
  // opening at its middle (column 80).
  ASSERT_EQ(Run("trace loop.bmp --auto --linear -o upper.env").code, 0);
  const Result r = Run("trace loop.bmp --auto --linear --branch lower -o lower.env");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The lambda runs a second trace inside the comparison: naming curve 1 and its upper branch must
  // give exactly what --auto chose by default.
  EXPECT_EQ(Stored(Path("upper.env")), [&] { Run("trace loop.bmp --curve 1 --branch upper --linear -o one.env"); return Stored(Path("one.env")); }());
  const auto [origin, step] = OriginAndStep(Path("upper.env"));
  const auto [lowerOrigin, lowerStep] = OriginAndStep(Path("lower.env"));
  const D upper = Stored(Path("upper.env")), lower = Stored(Path("lower.env"));
  // Turns a picture column into an index by taking off the envelope's origin, since the two
  // branches need not begin at the same column. With an origin of 20, column 80 is value 60. x
  // must not lie left of the origin, or the negative difference becomes a huge index.
  const auto at = [](const D& v, double from, int x) { return v[static_cast<std::size_t>(x - static_cast<int>(from))]; };
  EXPECT_NEAR(at(upper, origin, 80) - at(lower, lowerOrigin, 80), 60, 1.5);

  EXPECT_EQ(Run("trace loop.bmp --auto --branch middle").code, 2);
  const Result alone = Run("trace loop.bmp --branch lower");
  EXPECT_EQ(alone.code, 2);
  EXPECT_NE(alone.err.find("--branch chooses a branch of a loop the curve finder found: give --curve or --auto"),
            std::string::npos)
      << alone.err;
}

TEST_F(Cli, CurvesListsTheCurvesTopFirst) {
  WriteFile(Path("chart.bmp"), Chart());
  const Result r = Run("curves chart.bmp");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> want = {"1  #ff7f0e orange  columns ", "2  #1f77b4 "};
  EXPECT_EQ(r.out.substr(0, want[0].size()), want[0]) << r.out;
  // The leading newline pins the blue entry to the start of a line.
  EXPECT_NE(r.out.find("\n" + want[1]), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("set aside: frame 4"), std::string::npos) << r.out;

  const Result j = Run("curves chart.bmp --json");
  EXPECT_EQ(j.code, 0) << j.err;
  for (const char* part : {"\"picture\": \"chart.bmp\"", "\"width\": 160", "\"number\": 2", "\"colour\": \"#1f77b4\"",
                           "\"set_aside\": {\"frame\": 4"})
    EXPECT_NE(j.out.find(part), std::string::npos) << part << " in " << j.out;
}

TEST_F(Cli, CurvesOfAPictureWithoutOneFail) {
  drawing::Drawing d(60, 40);
  d.Frame(2, 2, 57, 37, drawing::kBlack);
  WriteFile(Path("empty.bmp"), Bitmap(d.w, d.h, d.px));
  const Result r = Run("curves empty.bmp");
  EXPECT_EQ(r.code, 1);
  // The whole message is compared, so the reason and the count of what was set aside are part of
  // the contract; trace below must give the same text under its own name.
  EXPECT_EQ(r.err, "imgenv curves: empty.bmp: no curve reaches the confidence floor 0.5; set aside: frame 4\n");
  const Result t = Run("trace empty.bmp --auto");
  EXPECT_EQ(t.code, 1);
  EXPECT_EQ(t.err, "imgenv trace: empty.bmp: no curve reaches the confidence floor 0.5; set aside: frame 4\n");
  // empty.env is the name trace would derive from the picture, so a failed trace must not leave it
  // behind.
  EXPECT_FALSE(fs::exists(Path("empty.env")));
}

TEST_F(Cli, TraceCurveByNumberColourOrAll) {
  WriteFile(Path("chart.bmp"), Chart());
  // --curve all: one envelope per curve, in the order curves lists them.
  const Result all = Run("trace chart.bmp --curve all --linear");
  EXPECT_EQ(all.code, 0) << all.err;
  ASSERT_TRUE(fs::exists(Path("chart-1.env")));
  ASSERT_TRUE(fs::exists(Path("chart-2.env")));
  EXPECT_FALSE(fs::exists(Path("chart.env")));
  const D upper = Stored(Path("chart-1.env")), lower = Stored(Path("chart-2.env"));
  // Heights from one region's bottom: the upper curve's are the higher.
  ASSERT_FALSE(upper.empty());
  ASSERT_FALSE(lower.empty());
  // Both curves start at column 12, so value 40 belongs to column 52. There the blue line is at
  // row 62.0 and the orange one at row 23.9, about 38.06 apart.
  EXPECT_NEAR(upper[40] - lower[40], 40 + 8 * std::sin(52 / 11.0) - 8 * std::sin(52 / 13.0), 1.5);

  // The last colour is one step of blue away from the drawn #1f77b4 and must still find that
  // curve. It is quoted because a # at the start of a word begins a comment in a shell.
  // Neighbouring rows expect different curves, so a one.env left over from the row before cannot
  // pass.
  const struct {
    const char* choice;
    const D& want;
  } cases[] = {{"2", lower}, {"orange", upper}, {"'#1f77b5'", lower}};
  for (const auto& c : cases) {
    const Result r = Run(std::string("trace chart.bmp --linear -o one.env --curve ") + c.choice);
    EXPECT_EQ(r.code, 0) << c.choice << ": " << r.err;
    EXPECT_EQ(Stored(Path("one.env")), c.want) << c.choice;
  }
  // 3 is a valid number that this picture cannot satisfy, hence code 1; 0 and an unknown word
  // below are wrong for any picture, hence 2.
  const Result three = Run("trace chart.bmp --curve 3 -o three.env");
  EXPECT_EQ(three.code, 1);
  EXPECT_EQ(three.err, "imgenv trace: chart.bmp: curve 3 asked for, 2 curves found; see imgenv curves\n");
  EXPECT_FALSE(fs::exists(Path("three.env")));
  // Two envelopes cannot share one standard output, and the refusal must come before anything is
  // written to it.
  const Result out = Run("trace chart.bmp --curve all -o -");
  EXPECT_EQ(out.code, 1);
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(Run("trace chart.bmp --curve 0").code, 2);
  EXPECT_EQ(Run("trace chart.bmp --curve sideways").code, 2);
}

TEST_F(Cli, AutoSaysWhenSeveralCurvesAreAboutEquallyLikely) {
  WriteFile(Path("chart.bmp"), Chart());
  const Result r = Run("trace chart.bmp --auto --linear");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "imgenv trace: chart.bmp: 2 curves found; traced curve 1 (#ff7f0e); choose one with --curve N "
                   "or --curve all\n");
  EXPECT_EQ(Stored(Path("chart.env")), Stored(Path("chart.env")));
  // Naming the curve gives the same envelope as --auto but without the note, because the choice is
  // no longer the program's.
  const Result one = Run("trace chart.bmp --curve 1 --linear -o one.env");
  EXPECT_EQ(Stored(Path("chart.env")), Stored(Path("one.env")));
  EXPECT_EQ(one.err, "");
}
