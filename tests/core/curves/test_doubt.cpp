// Doubtful traces: each sign warned of on a small picture that shows it,
// and none on a clean curve.
#include <random>

#include "CurvesTestUtil.h"
#include "curves/Doubt.h"

using namespace curves_test;
using drawing::Rgb;

namespace {

double Wave(double x) { return 70 + 30 * std::sin(x / 25); }

// Specks two rows high, one a column along the wave, those of the columns
// picked put a row or so off it at random: dots taken for a curve.
Drawing Specks(int width, const std::function<bool(std::mt19937&)>& picked) {
  Drawing d(width, 140);
  std::mt19937 g(7);
  std::uniform_int_distribution<int> off(-1, 1);
  for (int x = 10; x < width - 10; ++x) {
    const int y = static_cast<int>(Wave(x)) + (picked(g) ? off(g) : 0);
    d.Box(x, y, x, y + 1, drawing::kBlack);
  }
  return d;
}

// The warnings of curve 1's trace alone (not those of --auto's choice).
std::vector<std::string> Warnings(const Drawing& d, std::size_t index = 0) {
  const curves::Found f = Find(d);
  EXPECT_GT(f.curves.size(), index);
  return curves::TraceFound(d.Bitmap(), f, index).warnings;
}

bool Says(const std::vector<std::string>& warnings, const std::string& start) {
  return warnings.size() == 1 && warnings[0].rfind(start, 0) == 0;
}

}  // namespace

TEST(CurvesDoubt, WobbleIsTheMeanSecondDifference) {
  blk::Block zigzag(6);
  for (int i = 0; i < 6; ++i) zigzag[i] = i % 2 ? 2.0 : 0.0;  // second differences -4, 4, -4, 4
  EXPECT_DOUBLE_EQ(curves::Wobble(zigzag), 4.0);
  blk::Block ramp(50);
  for (int i = 0; i < 50; ++i) ramp[i] = 3.0 * i + 7;
  EXPECT_NEAR(curves::Wobble(ramp), 0.0, 1e-9);
  EXPECT_EQ(curves::Wobble(blk::Block(2)), 0.0);
}

TEST(CurvesDoubt, ATraceHoppingBetweenSpecksIsWarnedOf) {
  const Drawing dots = Specks(240, [](std::mt19937&) { return true; });
  EXPECT_TRUE(Says(Warnings(dots), "the trace wobbles by ")) << ::testing::PrintToString(Warnings(dots));
  Drawing wave(240, 140);
  wave.Curve(Wave, 10, 230, 2, drawing::kBlack);
  EXPECT_TRUE(Warnings(wave).empty()) << ::testing::PrintToString(Warnings(wave));
}

TEST(CurvesDoubt, ThickSpecksAreWarnedOfThoughTheirShortRunsAreMended) {
  // Specks of a thick pen, 3 to 12 rows high a column and a row or two off
  // the wave: the short ones, cleared as a stroke's cut ends and filled
  // along the curve, would leave a steadier trace than the one seen.
  Drawing d(240, 140);
  std::mt19937 g(11);
  std::uniform_int_distribution<int> high(3, 12), off(-2, 2);
  for (int x = 10; x < 230; ++x) {
    const int h = high(g), y = static_cast<int>(Wave(x)) + off(g) - h / 2;
    d.Box(x, y, x, y + h - 1, drawing::kBlack);
  }
  EXPECT_TRUE(Says(Warnings(d), "the trace wobbles by")) << ::testing::PrintToString(Warnings(d));
}

TEST(CurvesDoubt, ALesserWobbleIsWarnedOfWithAnotherCurveAsLikely) {
  // Two columns in three off: a wobble of a row or so, warned of only
  // beside another curve about as likely.
  auto twoInThree = [](std::mt19937& g) { return std::uniform_int_distribution<int>(0, 2)(g) < 2; };
  Drawing d = Specks(240, twoInThree);
  ASSERT_TRUE(Warnings(d).empty()) << ::testing::PrintToString(Warnings(d));
  d.Curve([](double x) { return 20 + 5 * std::sin(x / 20); }, 40, 200, 2, Rgb(31, 119, 180));
  const curves::Found f = Find(d);
  ASSERT_EQ(f.curves.size(), 2u);
  const std::size_t specks = f.curves[0].colour == 0 ? 0 : 1;
  EXPECT_TRUE(Says(Warnings(d, specks), "the trace wobbles by 1.2 rows a column and another curve is nearly as likely"))
      << ::testing::PrintToString(Warnings(d, specks));
  EXPECT_TRUE(Warnings(d, 1 - specks).empty());
}

TEST(CurvesDoubt, APaleOrFaintPenIsWarnedOf) {
  struct Case {
    int grey;
    bool bFrame;
    const char* start;  // empty: no warning
  };
  const Case cases[] = {
      {232, false, "the curve's pen stands out little from the paper (1.1 times the ink threshold)"},
      {215, false, ""},
      // Beside a black frame: faint, as a fill or tint is.
      {205, true, "the curve's pen is faint beside the picture's other ink (17% of its contrast)"},
      {205, false, ""},
      {120, true, ""},
  };
  for (const Case& c : cases) {
    Drawing d(240, 140);
    if (c.bFrame) d.Frame(5, 5, 234, 134, drawing::kBlack);
    d.Curve(Wave, 10, 230, 3, Rgb(c.grey, c.grey, std::min(255, c.grey + 25)));
    const std::vector<std::string> w = Warnings(d);
    if (*c.start) EXPECT_TRUE(Says(w, c.start)) << c.grey << " " << ::testing::PrintToString(w);
    else EXPECT_TRUE(w.empty()) << c.grey << " " << ::testing::PrintToString(w);
  }
}

TEST(CurvesDoubt, ATraceAcrossLessThanHalfThePlotIsWarnedOf) {
  struct Case {
    int last;  // the curve's last column, in a plot area 228 columns wide
    bool bWarned;
  };
  for (const Case c : {Case{125, true}, Case{160, false}}) {
    Drawing d(240, 140);
    d.Frame(5, 5, 234, 134, drawing::kBlack);
    d.Curve(Wave, 20, c.last, 2, drawing::Rgb(31, 119, 180));
    const curves::Found f = Find(d);
    ASSERT_EQ(f.curves.size(), 1u);
    ASSERT_TRUE(curves::Uncertain(f, 0).empty());  // reaching far enough to be certain
    const std::vector<std::string> w = Warnings(d);
    if (c.bWarned) EXPECT_TRUE(Says(w, "the trace spans 46% of the plot area's width")) << ::testing::PrintToString(w);
    else EXPECT_TRUE(w.empty()) << c.last << " " << ::testing::PrintToString(w);
  }
}
