#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "BlockTestUtil.h"
#include "CanvasTestUtil.h"
#include "raster/Image.h"

using ::testing::ExitedWithCode;

namespace {

constexpr int h = 17;  // band height: text height 13 plus 4
constexpr double kInf = std::numeric_limits<double>::infinity();

blk::Block Filled(int n, const std::function<double(int)>& value) {
  blk::Block b(n);
  for (int k = 0; k < n; ++k) b[k] = value(k);
  return b;
}

// 1, 3, 1, 3, ...
blk::Block Alternating(int n) {
  return Filled(n, [](int k) { return k % 2 ? 3.0 : 1.0; });
}

// A label band as it should look: white, with the texts written at (5, 2) in turn.
Rows Band(int W, std::initializer_list<const char*> texts) {
  raster::TCanvas c(W, h);
  for (const char* t : texts) c.TextOut(5, 2, t);
  return Art(c);
}

Rows TopBand(const raster::TCanvas& c) { return Art(c, 0, 0, c.Width(), h); }
Rows BottomBand(const raster::TCanvas& c) { return Art(c, 0, c.Height() - h, c.Width(), c.Height()); }

// The black rows of column x inside the plot area.
std::vector<int> BlackRows(const raster::TCanvas& c, int x) {
  std::vector<int> rows;
  for (int y = h; y < c.Height() - h; ++y)
    if (c.Pixel(x, y) == raster::clBlack) rows.push_back(y);
  return rows;
}

std::vector<int> Span(int from, int to) {
  std::vector<int> rows;
  for (int y = from; y <= to; ++y) rows.push_back(y);
  return rows;
}

bool RowHasBlack(const raster::TCanvas& c, int y) {
  for (int x = 0; x < c.Width(); ++x)
    if (c.Pixel(x, y) == raster::clBlack) return true;
  return false;
}

bool RowAllBlack(const raster::TCanvas& c, int y) {
  for (int x = 0; x < c.Width(); ++x)
    if (c.Pixel(x, y) != raster::clBlack) return false;
  return true;
}

class Draw : public ::testing::Test {
protected:
  void SetUp() override { setenv("LC_ALL", "C", 1); }
  void TearDown() override { unsetenv("LC_ALL"); }

  // Draws b into a new W x H image control and returns its picture.
  const raster::TCanvas& Plot(blk::Block& b, int W, int H, double dYMin = 0, double dYMax = 0, int iDivX = 0,
                      int iDivY = 0) {
    images.push_back(std::make_unique<raster::TImage>(W, H));
    b.Draw(images.back().get(), dYMin, dYMax, iDivX, iDivY);
    return *images.back()->Picture();
  }

  std::vector<std::unique_ptr<raster::TImage>> images;
};

}  // namespace

TEST(DrawDeath, RejectsEmptyBlocksAndRangesOfFewerThanTwoSamples) {
  raster::TImage img(10, 40);
  blk::Block empty;
  EXPECT_EXIT(empty.Draw(&img, 0, 0, 0, 0), ExitedWithCode(3),
              ASSERT_MSG("m_iSize", "Block.cpp", 640));
  blk::Block one(1);
  EXPECT_EXIT(one.Draw(&img, 0, 0, 0, 0), ExitedWithCode(3),
              ASSERT_MSG("kd < kf", "Block.cpp", 642));
  blk::Block ten(10);
  EXPECT_EXIT(ten.Draw(&img, 5, 3, 0, 0, 0, 0), ExitedWithCode(3),
              ASSERT_MSG("kd < kf", "Block.cpp", 642));
  EXPECT_EXIT(ten.Draw(&img, 9, -1, 0, 0, 0, 0), ExitedWithCode(3),
              ASSERT_MSG("kd < kf", "Block.cpp", 642));
}

TEST(DrawDeath, RejectsRangesOutsideTheBlock) {
  raster::TImage img(10, 40);
  blk::Block ten(10);
  const char* msg = ASSERT_MSG(
      "kd>=0 && kf<m_iSize \\(plotted range outside the Block\\)", "Block.cpp", 643);
  EXPECT_EXIT(ten.Draw(&img, -1, 5, 0, 0, 0, 0), ExitedWithCode(3), msg);
  EXPECT_EXIT(ten.Draw(&img, 0, 10, 0, 0, 0, 0), ExitedWithCode(3), msg);
}

TEST_F(Draw, FlatScaleGivesOnlyTheAreaTheBandsAndTheLabels) {
  blk::Block b = Filled(50, [](int) { return 2.5; });
  const raster::TCanvas& pic = Plot(b, 60, 60);
  raster::TCanvas expect(60, 60);
  expect.Brush.Color = raster::clSilver;
  expect.FillRect(0, h, 60, 60 - h);
  expect.Brush.Color = raster::clWhite;
  expect.TextOut(5, 2, "2.5");
  expect.TextOut(5, 60 - h + 2, "2.5");
  EXPECT_EQ(Art(pic), Art(expect));
  // The canvas is left with a white brush and a solid black pen.
  EXPECT_EQ(pic.Brush.Color, raster::clWhite);
  EXPECT_EQ(pic.Pen.Color, raster::clBlack);
  EXPECT_EQ(pic.Pen.Style, raster::psSolid);
}

TEST_F(Draw, ScaleFromDataSpanningZeroIsWidened) {
  // -1 .. 3 becomes -3 .. 3: ys = 259 / 6 = 43.166668, the zero line at row 147.
  blk::Block b = Filled(571, [](int k) { return k % 2 ? 3.0 : -1.0; });
  const raster::TCanvas& pic = Plot(b, 571, 293);
  EXPECT_TRUE(RowAllBlack(pic, 147));
  EXPECT_FALSE(RowAllBlack(pic, 146));
  EXPECT_FALSE(RowAllBlack(pic, 148));
  // Column 0 holds sample 0 alone (-1: row 189); every later column spans both values.
  std::vector<int> first = {147, 189};
  EXPECT_EQ(BlackRows(pic, 0), first);
  EXPECT_EQ(BlackRows(pic, 1), Span(17, 188));
  EXPECT_EQ(BlackRows(pic, 570), Span(17, 188));
  EXPECT_EQ(TopBand(pic), Band(571, {"3"}));
  EXPECT_EQ(BottomBand(pic), Band(571, {"-3"}));
}

TEST_F(Draw, ScaleFromDataEndingAtZeroHasNoZeroLine) {
  blk::Block b = MakeBlock({0, 5});
  const raster::TCanvas& pic = Plot(b, 571, 293);
  for (int y = h; y < 293 - h; ++y) EXPECT_FALSE(RowAllBlack(pic, y)) << "row " << y;
  EXPECT_EQ(TopBand(pic), Band(571, {"5"}));
  EXPECT_EQ(BottomBand(pic), Band(571, {"0"}));
}

TEST_F(Draw, CallerScaleIsKeptAndLabelledTwice) {
  // -1 .. 3 given: ys = 259 / 4 = 64.75, zero line at 17 + trunc(3 * 64.75 + 0.5) = 211.
  blk::Block b = Filled(571, [](int k) { return k % 2 ? 3.0 : -1.0; });
  std::strcpy(b.GetUnits(), "V");
  const raster::TCanvas& pic = Plot(b, 571, 293, -1, 3);
  EXPECT_TRUE(RowAllBlack(pic, 211));
  EXPECT_EQ(BlackRows(pic, 1), Span(17, 275));
  EXPECT_EQ(TopBand(pic), Band(571, {"3", "3V"}));
  EXPECT_EQ(BottomBand(pic), Band(571, {"-1", "-1V"}));

  // The second label covers the first; the longer first one shows its tail.
  blk::Block c = Filled(10, [](int) { return 0.0; });
  std::strcpy(c.GetUnits(), "volt");
  const raster::TCanvas& pic2 = Plot(c, 200, 100, 0.1 + 0.2, 123456789);
  EXPECT_EQ(TopBand(pic2), Band(200, {"1.2345679E8", "123456789volt"}));
  EXPECT_EQ(BottomBand(pic2), Band(200, {"0.3", "0.3volt"}));
}

TEST_F(Draw, ColumnsScanTheirOwnSubRanges) {
  // 200 samples into 100 columns: column 1 covers samples 0 .. 2, column 2
  // covers 2 .. 4, the last 195 .. 197. Sample k lies on row 417 - 2k.
  blk::Block b = Filled(200, [](int k) { return k + 1.0; });
  const raster::TCanvas& pic = Plot(b, 100, 436, 0, 201);
  EXPECT_EQ(BlackRows(pic, 0), std::vector<int>{417});  // sample 0 alone: one pixel
  EXPECT_EQ(BlackRows(pic, 1), Span(413, 416));
  EXPECT_EQ(BlackRows(pic, 2), Span(409, 412));
  EXPECT_EQ(BlackRows(pic, 98), Span(27, 30));
  EXPECT_EQ(BlackRows(pic, 99), Span(23, 26));
  for (int y = h; y < 23; ++y) EXPECT_FALSE(RowHasBlack(pic, y)) << "samples 198, 199 drawn";
}

TEST_F(Draw, ScaleFromDataCoversEverySampleInColumnMode) {
  // Sample 199 lies past the last column but still sets the scale.
  blk::Block tail = Filled(200, [](int k) { return k == 199 ? 500.0 : k + 1.0; });
  EXPECT_EQ(TopBand(Plot(tail, 100, 436)), Band(100, {"500"}));
  // A NaN that starts a column (column 2 covers 2 .. 4) hides nothing else.
  blk::Block seed = Filled(200, [](int k) { return k + 1.0; });
  seed[2] = std::nan("");
  seed[3] = 1000;
  EXPECT_EQ(TopBand(Plot(seed, 100, 436)), Band(100, {"1000"}));
  // Only a NaN in element 0 leaves the scale undefined.
  seed[0] = std::nan("");
  const raster::TCanvas& undefined = Plot(seed, 100, 436);
  EXPECT_EQ(TopBand(undefined), Band(100, {"NAN"}));
  for (int x = 0; x < 100; ++x) EXPECT_TRUE(BlackRows(undefined, x).empty()) << x;
}

TEST_F(Draw, ModeFollowsTheNumberOfSamplesAgainstTheWidth) {
  // In column mode, column 0 is a one-pixel stroke; a polyline leaves it steeply.
  blk::Block cols = Alternating(100);
  EXPECT_EQ(BlackRows(Plot(cols, 100, 293, 0, 4), 0).size(), 1u);
  blk::Block line = Alternating(99);
  EXPECT_GT(BlackRows(Plot(line, 100, 293, 0, 4), 0).size(), 10u);
}

TEST_F(Draw, PolylineVerticesAndMarkers) {
  blk::Block b = Alternating(10);
  const raster::TCanvas& pic = Plot(b, 571, 293, 0, 4);
  // xs = 571 / 9: the points at x = 0, 63, 126, ... 570; rows 211 (1) and 81 (3).
  const int xs[] = {0, 63, 126, 190, 253, 317, 380, 444, 507, 570};
  raster::TCanvas expect(571, 293);
  expect.Brush.Color = raster::clSilver;
  expect.FillRect(0, h, 571, 293 - h);
  for (int k = 0; k < 10; ++k) {
    const int x = xs[k], y = k % 2 ? 81 : 211;
    if (k == 0) {
      expect.MoveTo(x, y);
    } else {
      expect.LineTo(x, y);
    }
    expect.Ellipse(x - 2, y - 2, x + 2, y + 2);
  }
  expect.Brush.Color = raster::clWhite;
  expect.FillRect(0, 0, 571, h);
  expect.FillRect(0, 293 - h, 571, 293);
  for (const char* t : {"4", "4"}) expect.TextOut(5, 2, t);
  for (const char* t : {"0", "0"}) expect.TextOut(5, 293 - h + 2, t);
  EXPECT_EQ(Art(pic), Art(expect));
}

TEST_F(Draw, MarkersOnlyWhenSamplesLieMoreThanThreePixelsApart) {
  // A flat line on row 146; a marker reaches up to row 144.
  blk::Block b = Filled(11, [](int) { return 1.0; });
  EXPECT_FALSE(RowHasBlack(Plot(b, 30, 293, 0, 2), 144));  // xs = 3.0
  const raster::TCanvas& wider = Plot(b, 31, 293, 0, 2);  // xs = 3.1
  EXPECT_TRUE(RowHasBlack(wider, 144));
  EXPECT_TRUE(RowHasBlack(wider, 146));
}

TEST_F(Draw, GridIsDottedOnAWhiteFramedArea) {
  blk::Block b = Filled(20, [](int) { return 1.0; });  // flat: nothing covers the grid
  const raster::TCanvas& pic = Plot(b, 571, 293, 0, 0, 4, 2);
  const int gridY = 17 + 130;  // h + trunc(259 / 2 + 0.5)
  for (int x : {143, 286, 428}) {
    for (int y = h + 1; y < 293 - h - 1; ++y) {
      if (y == gridY) continue;
      EXPECT_EQ(pic.Pixel(x, y), (y - h) % 2 ? raster::clSilver : raster::clBlack) << x << ", " << y;
      EXPECT_EQ(pic.Pixel(x - 1, y), raster::clWhite);
      EXPECT_EQ(pic.Pixel(x + 1, y), raster::clWhite);
    }
  }
  for (int x = 1; x < 570; ++x) {
    if (x == 143 || x == 286 || x == 428) continue;
    EXPECT_EQ(pic.Pixel(x, gridY), x % 2 ? raster::clSilver : raster::clBlack) << x;
    EXPECT_EQ(pic.Pixel(x, gridY - 1), raster::clWhite) << x;
  }
  EXPECT_EQ(pic.Pixel(10, h), raster::clSilver);
  EXPECT_EQ(pic.Pixel(10, 293 - h - 1), raster::clSilver);
  EXPECT_EQ(pic.Pixel(0, 100), raster::clSilver);
  EXPECT_EQ(pic.Pixel(570, 100), raster::clSilver);
}

TEST_F(Draw, ADivisionCountBelowTwoFramesWithoutLines) {
  blk::Block b = Filled(4, [](int) { return 1.0; });  // flat: no curve
  for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, -3}}) {
    const raster::TCanvas& pic = Plot(b, 40, 60, 0, 0, dx, dy);
    raster::TCanvas expect(40, 60);
    expect.Brush.Color = raster::clSilver;
    expect.FrameRect(0, h, 40, 60 - h);
    EXPECT_EQ(Art(pic, 0, h, 40, 60 - h), Art(expect, 0, h, 40, 60 - h));
  }
}

TEST_F(Draw, HalfDomainPlotsEveryElementWithTheScaleOfTheFirstHalf) {
  blk::Block b;
  SetDomain(b, 10, blk::dmHalf);
  for (int k = 0; k < 10; ++k) b[k] = k < 5 ? 1.0 + k % 2 : 1.5;
  const raster::TCanvas& pic = Plot(b, 100, 100);
  EXPECT_EQ(TopBand(pic), Band(100, {"2"}));
  EXPECT_EQ(BottomBand(pic), Band(100, {"1"}));
  EXPECT_FALSE(BlackRows(pic, 98).empty());  // the marker of element 9 at x = 100
  for (int k = 5; k < 10; ++k) b[k] = k == 9 ? -10.0 : 10.0;
  const raster::TCanvas& dense = Plot(b, 10, 100);  // column mode
  EXPECT_EQ(TopBand(dense), Band(10, {"2"}));
  EXPECT_EQ(BottomBand(dense), Band(10, {"1"}));
}

TEST_F(Draw, SamplesThatAreNotFiniteAreSkipped) {
  // 30 samples in 10 columns: column 7 covers 17 .. 20, column 8 20 .. 23,
  // column 9 23 .. 26.
  const double nan = std::nan("");
  blk::Block b = Filled(30, [](int k) { return 1.0 + 0.1 * k; });
  for (int k : {17, 20, 22, 23}) b[k] = nan;
  b[18] = kInf;
  b[19] = -kInf;
  const raster::TCanvas& pic = Plot(b, 10, 293, 0, 4);
  EXPECT_TRUE(BlackRows(pic, 7).empty());
  EXPECT_EQ(BlackRows(pic, 8).size(), 1u);  // sample 21 alone
  EXPECT_GT(BlackRows(pic, 9).size(), 1u);

  // A polyline breaks at a sample that is not finite: points at x = 0, 25, (50), 75, 100.
  blk::Block p = MakeBlock({1, 3, nan, 3, 1});
  const raster::TCanvas& line = Plot(p, 100, 293, 0, 4);
  EXPECT_FALSE(BlackRows(line, 10).empty());
  EXPECT_FALSE(BlackRows(line, 90).empty());
  for (int x = 28; x <= 72; ++x) EXPECT_TRUE(BlackRows(line, x).empty()) << x;
}

TEST_F(Draw, ScalesWithoutFiniteRowsDrawNoCurve) {
  // An infinite sample makes the scale taken from the data infinite.
  blk::Block b = MakeBlock({1, kInf, 2, 1});
  const raster::TCanvas& pic = Plot(b, 50, 80);
  for (int x = 0; x < 50; ++x) EXPECT_TRUE(BlackRows(pic, x).empty()) << x;
  EXPECT_EQ(TopBand(pic), Band(50, {"INF"}));

  // A scale so narrow that the factor overflows single precision.
  blk::Block c = Alternating(50);
  const raster::TCanvas& narrow = Plot(c, 50, 80, 0, 1e-300);
  for (int x = 0; x < 50; ++x) EXPECT_TRUE(BlackRows(narrow, x).empty()) << x;
}

TEST_F(Draw, PositionsFarOutsideTheRasterAreClamped) {
  // ys = 2.59e32: the samples lie some 1e32 rows above the raster.
  blk::Block b = Filled(50, [](int k) { return k % 2 ? 1.0 : 0.0; });
  const raster::TCanvas& pic = Plot(b, 50, 293, 0, 1e-30);
  EXPECT_EQ(BlackRows(pic, 5).front(), h);
  EXPECT_GE(BlackRows(pic, 5).back(), 274);
  blk::Block big = Filled(10, [](int k) { return k % 2 ? 1e300 : -1e300; });
  const raster::TCanvas& wide = Plot(big, 50, 293, -1, 1);
  EXPECT_FALSE(BlackRows(wide, 10).empty());  // steep lines through the plot area
}

TEST_F(Draw, AControlLargerThanItsPictureIsClipped) {
  raster::TImage img(20, 50);
  blk::Block b = Alternating(30);
  b.Draw(&img, 0, 0, 3, 3);
  img.SetSize(200, 300);  // the picture keeps its size
  b.Draw(&img, 0, 0, 3, 3);
  EXPECT_EQ(img.Picture()->Width(), 20);
  EXPECT_EQ(img.Picture()->Height(), 50);
}
