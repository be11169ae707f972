// How much of each pixel is pen, by the three rules: the darkness test, a pen
// colour within a tolerance, and the share of the pen in a blend of paper and
// pen; and the pen found in a picture.
#include <gtest/gtest.h>

#include <cmath>

#include "TracePicture.h"
#include "core/Trace.h"
#include "trace/Coverage.h"

using trace::Background;
using trace::Lines;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

std::uint32_t Grey(int v) { return static_cast<std::uint32_t>(v) * 0x010101u; }

struct Covered {
  std::vector<float> out;
  std::vector<std::uint8_t> quiet;
};

// The coverage of one row of pixels as row y from column x0, out filled
// beforehand with -1 so that values left as they were show.
Covered Cover(trace::Coverage& c, const std::vector<std::uint32_t>& row, int y = 0, int x0 = 0) {
  const int n = static_cast<int>(row.size());
  Covered r{std::vector<float>(row.size(), -1.0f), std::vector<std::uint8_t>(row.size() / 32 + 1, 7)};
  c.Row(row.data(), y, x0, n, r.out.data(), r.quiet.data());
  r.quiet.resize((row.size() + 31) / 32);
  return r;
}

// 70 pixels of paper (segments of 32, 32 and 6) with one pixel of ink at 40.
std::vector<std::uint32_t> InkAt40(std::uint32_t paper, std::uint32_t ink) {
  std::vector<std::uint32_t> row(70, paper);
  row[40] = ink;
  return row;
}

}  // namespace

TEST(DarkCoverage, OneBelowTheThreshold) {
  // Luminance: (0.299 red + 0.587 green + 0.114 blue) / 256.
  const struct {
    std::uint32_t colour;
    double threshold;
    float expected;
  } cases[] = {
      {Grey(127), 0.5, 1},          // 127 / 256
      {Grey(128), 0.5, 0},          // 0.5: not below
      {0x0000FF, 0.5, 1},           // red, 0.298
      {0x0000FF, 0.25, 0},
      {0x00FF00, 0.5, 0},           // green, 0.585
      {0xFF0000, 0.25, 1},          // blue, 0.114
      {0xFF000000 | kWhite, 1.0, 1},  // the top byte means nothing
      {0xFF000000 | kWhite, 0.5, 0},
      {kBlack, 0.0, 0},
  };
  for (const auto& c : cases) {
    trace::DarkCoverage dark(c.threshold);
    EXPECT_EQ(Cover(dark, {c.colour}).out[0], c.expected) << std::hex << c.colour << " " << c.threshold;
  }
  trace::DarkCoverage dark(0.5);
  const Covered r = Cover(dark, InkAt40(kWhite, kBlack));
  std::vector<float> expected(70, 0.0f);
  expected[40] = 1;
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.quiet, (std::vector<std::uint8_t>{1, 0, 1}));
}

TEST(PenCoverage, OneWithinTheTolerance) {
  // From black, greys lie their L* away: 0x20 12.25, 0x30 19.87, 0x31 20.33,
  // 0x40 27.09; white 100.
  trace::PenCoverage pen(kBlack, 20);
  const std::vector<std::uint32_t> row = {kBlack, kWhite, Grey(0x20), Grey(0x30), Grey(0x31), Grey(0x40),
                                          Grey(0x31), Grey(0x31), kBlack, 0xFF000000 | kBlack, Grey(0x30)};
  EXPECT_EQ(Cover(pen, row).out, (std::vector<float>{1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1}));
  // 0x0A0AF0 lies 7.5 from red.
  trace::PenCoverage red(0x0000FF, 10);
  EXPECT_EQ(Cover(red, {0x0A0AF0, 0x0000FF, kBlack}).out, (std::vector<float>{1, 1, 0}));
  trace::PenCoverage strict(0x0000FF, 7);
  EXPECT_EQ(Cover(strict, {0x0000FF, 0x0A0AF0}).out, (std::vector<float>{1, 0}));

  const Covered r = Cover(pen, InkAt40(kWhite, kBlack));
  EXPECT_EQ(r.quiet, (std::vector<std::uint8_t>{1, 0, 1}));
}

namespace {

// White paper, 100 x 80, row 5 and column 60 on long lines.
struct Paper {
  Picture picture{100, 80};
  trace::Samples samples = picture.Samples();
  Background background{samples};
  Lines lines;
  Paper() {
    lines.onRow.assign(80, 0);
    lines.onColumn.assign(100, 0);
    lines.onRow[5] = 1;
    lines.onColumn[60] = 1;
  }
};

}  // namespace

// On white, the share of black in grey g is (255 - g) / 255.
TEST(BlendCoverage, TheShareOfThePenInABlendWithThePaper) {
  const Paper paper;
  ASSERT_EQ(paper.background.Typical().r, 255.0f);
  trace::BlendCoverage black(kBlack, paper.background, paper.lines);
  const std::vector<std::uint32_t> row = {kBlack, Grey(128), Grey(200), Grey(230), kWhite, 0x0000FF, 0x00FF00};
  const Covered r = Cover(black, row, 10);
  const std::vector<double> expected = {1, 127 / 255.0, 55 / 255.0, 25 / 255.0, 0,
                                        0, 0};  // red and green are no blend of black and white
  for (std::size_t i = 0; i < row.size(); ++i) EXPECT_NEAR(r.out[i], expected[i], 1e-6) << i;
  EXPECT_EQ(r.quiet, std::vector<std::uint8_t>{0});

  // Darker than the pen, up to 1.3 times as far from the paper.
  trace::BlendCoverage grey(Grey(128), paper.background, paper.lines);
  const Covered g = Cover(grey, {Grey(90), Grey(80), kBlack, Grey(192)}, 10);
  EXPECT_NEAR(g.out[0], 165 / 127.0, 1e-6);
  EXPECT_EQ(g.out[1], 0);  // 175 / 127
  EXPECT_EQ(g.out[2], 0);
  EXPECT_NEAR(g.out[3], 63 / 127.0, 1e-6);

  // A pen too near the paper (less than 40 from it): no telling them apart.
  trace::BlendCoverage pale(Grey(0xF0), paper.background, paper.lines);
  const Covered p = Cover(pale, {Grey(0xF0), kBlack, Grey(0xF8)}, 10);
  EXPECT_EQ(p.quiet, std::vector<std::uint8_t>{1});
}

// On a long line (grid, ruling) a pixel counts only with 0.8 of pen or more.
TEST(BlendCoverage, OnLongLinesOnlyNearlyThePen) {
  const Paper paper;
  trace::BlendCoverage black(kBlack, paper.background, paper.lines);
  const std::vector<std::uint32_t> row = {Grey(128), Grey(40), Grey(51), Grey(52)};
  const std::vector<double> shares = {127 / 255.0, 215 / 255.0, 204 / 255.0, 203 / 255.0};
  const Covered onRow = Cover(black, row, 5);
  const Covered off = Cover(black, row, 6);
  for (std::size_t i = 0; i < row.size(); ++i) {
    EXPECT_NEAR(off.out[i], shares[i], 1e-6) << i;
    EXPECT_NEAR(onRow.out[i], shares[i] >= 0.8 ? shares[i] : 0.0, 1e-6) << i;
  }
  // Column 60, as column 2 of a row from column 58.
  const Covered onColumn = Cover(black, {Grey(128), Grey(128), Grey(128), Grey(40)}, 6, 58);
  EXPECT_NEAR(onColumn.out[1], 127 / 255.0, 1e-6);
  EXPECT_EQ(onColumn.out[2], 0);
  EXPECT_NEAR(onColumn.out[3], 215 / 255.0, 1e-6);
}

// Segments whose every pixel is too near the paper to count are flagged
// quiet, and their coverage is not written; a pixel of a share worth a
// fringe (more than 0.05) keeps its segment.
TEST(BlendCoverage, SegmentsOfPaperAreQuiet) {
  const Paper paper;
  trace::BlendCoverage black(kBlack, paper.background, paper.lines);
  const Covered ink = Cover(black, InkAt40(kWhite, kBlack), 10);
  EXPECT_EQ(ink.quiet, (std::vector<std::uint8_t>{1, 0, 1}));
  for (int i = 0; i < 70; ++i)
    EXPECT_EQ(ink.out[static_cast<std::size_t>(i)], i == 40 ? 1.0f : i >= 32 && i < 64 ? 0.0f : -1.0f) << i;

  const Covered faint = Cover(black, InkAt40(kWhite, Grey(253)), 10);  // a share of 0.008
  EXPECT_EQ(faint.quiet, (std::vector<std::uint8_t>{1, 1, 1}));
  const Covered fringe = Cover(black, InkAt40(kWhite, Grey(230)), 10);  // 0.098
  EXPECT_EQ(fringe.quiet, (std::vector<std::uint8_t>{1, 0, 1}));
  EXPECT_NEAR(fringe.out[40], 25 / 255.0, 1e-6);
}

namespace {

// The pen found in a 200 x 120 picture, the whole of it the region.
std::optional<std::uint32_t> PenOf(const Picture& p, trace::Rect region = {0, 0, 200, 120}) {
  const trace::Samples samples = p.Samples();
  const Background paper(samples);
  const Lines lines = trace::FindLines(samples, paper);
  return trace::FindPen(samples, region, paper, lines);
}

// A curve 3 thick across columns from .. to - 1, its edges anti-aliased half
// way to white.
void Curve(Picture& p, int from, int to, std::uint32_t pen, std::uint32_t edge, int middle = 60) {
  for (int x = from; x < to; ++x) {
    const int y = middle + static_cast<int>(std::lround(25 * std::sin(x / 17.0)));
    p.Paint(x, y - 1, 1, 3, pen);
    p.At(x, y - 2) = p.At(x, y + 2) = edge;
  }
}

}  // namespace

// The colour met in the most columns at the cores of strokes, with the most
// contrast: not the anti-aliased edges, not text or a frame.
TEST(FindPen, TheColourOfTheStrokeAcrossThePlot) {
  constexpr std::uint32_t kBlue = 0xB4771F, kHalfBlue = 0xDABB8F;
  Picture chart(200, 120);
  Curve(chart, 10, 190, kBlue, kHalfBlue);
  chart.Paint(2, 2, 30, 12, kBlack);     // a title, darker, in few columns
  chart.Paint(0, 110, 200, 1, kBlack);   // an axis: a long line
  EXPECT_EQ(PenOf(chart), kBlue);

  // Two curves: the one across the most columns; in a region, the one there.
  Picture two(200, 120);
  Curve(two, 0, 200, 0x0000C0, 0x8080E0, 40);
  Curve(two, 0, 60, kBlack, Grey(128), 80);
  EXPECT_EQ(PenOf(two), 0x0000C0u);
  EXPECT_EQ(PenOf(two, {0, 70, 60, 50}), kBlack);
  EXPECT_EQ(PenOf(two, {0, 0, 60, 120}), kBlack);  // both in as many columns: the darker

  // Faint specks of the paper in every column, the curve in 150 of them: the
  // curve, for its contrast.
  Picture specked(200, 120);
  for (int x = 0; x < 200; ++x) specked.At(x, (x * 37) % 120) = Grey(0xC0);
  Curve(specked, 50, 200, kBlue, kHalfBlue);
  EXPECT_EQ(PenOf(specked), kBlue);

  EXPECT_EQ(PenOf(Picture(200, 120)), std::nullopt);  // paper only
}
