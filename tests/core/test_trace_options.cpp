// Tracing with options: colours, regions, edges, trimmed ends, pens, the
// automatic choices, and the checks of a finished trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "BlockTestUtil.h"
#include "BmpFixture.h"
#include "core/Colour.h"
#include "core/Trace.h"
#include "core/TraceOptions.h"

using D = std::vector<double>;
using trace::Edge;
using trace::Rect;
using trace::TraceOptions;

namespace {

// Colours are held as 0x00BBGGRR, so red sits in the lowest byte: 0x0000FF is red, and 0xFF0000
// would be blue.
constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0x0000FF;

// A picture of one colour; Paint puts rectangles on it.
struct Picture {
  int width, height;
  std::vector<std::uint32_t> pixels;
  Picture(int w, int h, std::uint32_t paper = kWhite)
      : width(w), height(h), pixels(static_cast<std::size_t>(w * h), paper) {}
  // Paint does not clip. A rectangle past the right edge would run on into the next row, and one
  // past the last row would write outside the vector, so callers keep x + w <= width and y + h <=
  // height. A width or height of 0 paints nothing.
  void Paint(int x, int y, int w, int h, std::uint32_t colour) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) pixels[static_cast<std::size_t>(j * width + i)] = colour;
  }
  pic::TBitmap Bitmap() const {
    pic::TBitmap b;
    b.Assign(width, height, pixels);
    return b;
  }
};

trace::TraceResult Traced(const Picture& p, const TraceOptions& o) {
  return trace::TraceWithOptions(p.Bitmap(), o);
}

D Values(const trace::TraceResult& r) { return ::Values(r.trace); }

// A stroke 3 pixels thick along rows 4 .. 6 of a 6 x 10 picture, columns
// 1 .. 4; columns 0 and 5 empty.
Picture Stroke() {
  Picture p(6, 10);
  p.Paint(1, 4, 4, 3, kBlack);
  return p;
}

}  // namespace

TEST(Colour, NamesAndHexadecimal) {
  const struct {
    const char* text;
    std::optional<std::uint32_t> colour;  // 0x00BBGGRR
  } cases[] = {
      {"#1f77b4", 0xB4771F}, {"#1F77B4", 0xB4771F}, {"navy", 0x800000},
      {"LightGrey", 0xD3D3D3}, {"red", 0x0000FF},    {"#12345", std::nullopt},
      {"#gg0000", std::nullopt}, {"chartreuse", std::nullopt}, {"", std::nullopt},
      {"1f77b4", std::nullopt},
  };
  // The optionals are compared whole, so a refused text must give nullopt and not some default
  // colour such as black.
  for (const auto& c : cases) EXPECT_EQ(colour::Parse(c.text), c.colour) << c.text;
  // The text runs red, green, blue while the number holds blue highest, so 0xB4771F is written 1f,
  // 77, b4.
  EXPECT_EQ(colour::Format(0xB4771F), "#1f77b4");
}

TEST(Colour, LabAndDistanceAgreeWithPublishedValues) {
  // sRGB red is L* 53.24, a* 80.09, b* 67.20 (D65); white 100, 0, 0.
  const colour::Lab red = colour::ToLab(kRed);
  EXPECT_NEAR(red.L, 53.24, 0.01);
  EXPECT_NEAR(red.a, 80.09, 0.01);
  EXPECT_NEAR(red.b, 67.20, 0.01);
  EXPECT_NEAR(colour::DeltaE76(colour::ToLab(kBlack), colour::ToLab(kWhite)), 100.0, 1e-3);
  EXPECT_EQ(colour::DeltaE76(red, red), 0.0);
}

TEST(TraceOptions, PlainOptionsTraceAsTraceCurve) {
  // The fixed seed gives the same sequence of random numbers on each run, so a failure can be
  // repeated.
  std::mt19937 rng(7);
  for (int k = 0; k < 20; ++k) {
    // Sizes start at 1 x 1, so pictures of a single column or row can come up too.
    Picture p(1 + static_cast<int>(rng() % 30), 1 + static_cast<int>(rng() % 20));
    for (auto& px : p.pixels) px = rng() % 5 == 0 ? (rng() & 0xFFFFFF) : kWhite;
    blk::Block expected;
    // This threshold has to equal the default one in TraceOptions, since the trace below is given
    // empty options.
    TraceCurve(expected, p.Bitmap(), 0.5);
    const trace::TraceResult r = Traced(p, {});
    EXPECT_EQ(Values(r), Values(expected));
    // The whole picture as the region traces the same.
    TraceOptions whole;
    whole.region = Rect{0, 0, p.width, p.height};
    EXPECT_EQ(Values(Traced(p, whole)), Values(expected));
  }
}

TEST(TraceOptions, EdgesOfTheFirstRun) {
  // Rows 4 .. 6 of 10: heights 6, 5 and 4 from the bottom; the empty end
  // columns stay 0 (nothing to fill from).
  const struct {
    Edge edge;
    D expected;
  } cases[] = {
      {Edge::kTop, {0, 6, 6, 6, 6, 0}},
      {Edge::kCentre, {0, 5, 5, 5, 5, 0}},
      {Edge::kBottom, {0, 4, 4, 4, 4, 0}},
  };
  for (const auto& c : cases) {
    TraceOptions o;
    o.edge = c.edge;
    EXPECT_EQ(Values(Traced(Stroke(), o)), c.expected) << trace::EdgeName(c.edge);
  }
}

TEST(TraceOptions, RegionHeightsCountFromItsBottom) {
  TraceOptions o;
  o.region = Rect{1, 2, 3, 6};  // rows 2 .. 7: the stroke's top row 4 is 4 above row 8
  const trace::TraceResult r = Traced(Stroke(), o);
  EXPECT_EQ(Values(r), (D{4, 4, 4}));
  // The origin is a column of the picture, not of the region: value i of the trace belongs to
  // column iOrigin + i.
  EXPECT_EQ(r.iOrigin, 1);
  EXPECT_EQ(r.region, (Rect{1, 2, 3, 6}));
  EXPECT_TRUE(o.MovesOrigin());
}

TEST(TraceOptions, TrimDropsTheEmptyEnds) {
  Picture p(8, 5);
  p.Paint(2, 1, 1, 1, kBlack);
  p.Paint(5, 3, 1, 1, kBlack);
  TraceOptions o;
  o.bTrim = true;
  const trace::TraceResult r = Traced(p, o);
  // The two dots lie at heights 5 - 1 = 4 and 5 - 3 = 2, three columns apart, so the two columns
  // between them fall by 2/3 each: about 3.33 and 2.67.
  const double step = (2.0 - 4.0) / 3;  // gaps inside are filled
  // The comparison is exact, so the expected values are summed step by step; 4 + 2 * step might
  // round differently in the last bit.
  EXPECT_EQ(Values(r), (D{4, 4 + step, 4 + step + step, 2}));
  EXPECT_EQ(r.iOrigin, 2);
  // One column only, past the first.
  Picture dot(8, 5);
  dot.Paint(6, 2, 1, 1, kBlack);
  const trace::TraceResult one = Traced(dot, o);
  EXPECT_EQ(Values(one), (D{3}));
  EXPECT_EQ(one.iOrigin, 6);
}

// The first run of a column, walked down pixel by pixel from the region's
// top: the heights that the options give, trimmed and filled.
struct Walked {
  D values;
  // Counted in columns of the picture, so the region's own x is already in it.
  int iOrigin;
};
// A slow reference for the tracer. The caller's hit decides what counts as ink, so one walk serves
// both the darkness test and the pen colour. Only the first run of a column matters; whatever lies
// below its end is ignored.
Walked WalkDown(const Picture& p, const TraceOptions& o, const std::function<bool(std::uint32_t)>& hit) {
  // Without a region the whole picture is walked. The region must lie inside the picture, because
  // the pixel lookup below checks no bounds.
  const Rect r = o.region.value_or(Rect{0, 0, p.width, p.height});
  std::vector<double> v(static_cast<std::size_t>(r.width), 0.0);
  int first = -1, last = -1;
  for (int x = 0; x < r.width; ++x) {
    int y = r.y;
    // Takes a row of the picture but uses the loop's x, which counts from the region's left edge;
    // hence r.x is added.
    auto at = [&](int row) { return p.pixels[static_cast<std::size_t>(row * p.width + r.x + x)]; };
    while (y < r.y + r.height && !hit(at(y))) ++y;
    // A column without ink keeps its 0, which marks a gap for FillGaps. No real height can be
    // mistaken for it: even ink in the region's last row gives 1.
    if (y == r.y + r.height) continue;
    int end = y;
    while (end + 1 < r.y + r.height && hit(at(end + 1))) ++end;
    // Dividing by 2.0 keeps half rows: a run over rows 4 and 5 has its centre at 4.5.
    const double h = o.edge == Edge::kTop ? y : o.edge == Edge::kBottom ? end : (y + end) / 2.0;
    // Heights are measured up from the region's bottom edge. For a region of rows 2 .. 7 and ink
    // at row 4 that is 2 + 6 - 4 = 4.
    v[static_cast<std::size_t>(x)] = r.y + r.height - h;
    if (first < 0) first = x;
    last = x;
  }
  // Must come before the trimming, which would otherwise start from v.begin() - 1.
  if (first < 0) return {D{}, r.x};  // nothing found
  if (o.bTrim) v = D(v.begin() + first, v.begin() + last + 1);
  blk::Block b(static_cast<int>(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) b[static_cast<int>(i)] = v[i];
  // Fills the gaps between found columns; without trimming, empty columns at the ends stay 0.
  b.FillGaps();
  return {Values(b), r.x + (o.bTrim ? first : 0)};
}

TEST(TraceOptions, FirstRunsAsAWalkDownEachColumn) {
  // Wide enough for whole chunks of 32 columns and a part; strokes of every
  // height, dark, of the pen's colour, near it and random; the bitmap in
  // memory and as a 24-bit file (the decoder's own byte order).
  std::mt19937 rng(11);
  constexpr std::uint32_t kPen = 0x5a1e14, kNearPen = 0x602418;
  for (int k = 0; k < 60; ++k) {
    Picture p(40 + static_cast<int>(rng() % 90), 8 + static_cast<int>(rng() % 30));
    // The count may be 0, which leaves a blank picture and so covers the case of nothing found.
    for (int n = static_cast<int>(rng() % 40); n-- > 0;) {
      const std::uint32_t colours[] = {kBlack, kPen, kNearPen, 0x808080,
                                       static_cast<std::uint32_t>(rng() & 0xFFFFFF)};
      const int x0 = static_cast<int>(rng() % unsigned(p.width));
      // The width is cut at the right edge because Paint does not clip.
      p.Paint(x0, static_cast<int>(rng() % unsigned(p.height)), std::min(1 + static_cast<int>(rng() % 6), p.width - x0), 1,
              colours[rng() % 5]);
      const int x = static_cast<int>(rng() % unsigned(p.width)), y = static_cast<int>(rng() % unsigned(p.height));
      // With y below the height, the divisor p.height - y is at least 1, and the bar ends at the
      // last row at the latest.
      p.Paint(x, y, 1, 1 + static_cast<int>(rng() % unsigned(p.height - y)), colours[rng() % 5]);
    }
    TraceOptions o;
    // Relies on the three edges having the values 0, 1 and 2.
    o.edge = static_cast<Edge>(rng() % 3);
    o.bTrim = rng() % 2;
    if (rng() % 2) {
      // The corner lies in the upper left half of the picture, so at least one column and one row
      // remain for the region, which then ends inside the picture.
      const int x = static_cast<int>(rng() % unsigned(p.width / 2)), y = static_cast<int>(rng() % unsigned(p.height / 2));
      o.region = Rect{x, y, 1 + static_cast<int>(rng() % unsigned(p.width - x)), 1 + static_cast<int>(rng() % unsigned(p.height - y))};
    }
    // Captures o by reference: the threshold is set only further down, and the test must use that
    // later value, not the one o holds here.
    std::function<bool(std::uint32_t)> hit = [&](std::uint32_t c) { return IsDarkPixel(c, o.dThreshold); };
    if (rng() % 2) {
      o.pen = kPen;
      o.dPenTolerance = rng() % 2 ? 5.0 : 40.0;
      hit = [&](std::uint32_t c) {
        return colour::DeltaE76(colour::ToLab(c), colour::ToLab(kPen)) <= o.dPenTolerance;
      };
    } else {
      o.dThreshold = rng() % 2 ? 0.5 : 0.7;
    }
    const Walked expected = WalkDown(p, o, hit);
    const std::string file = TempPath("walk.bmp");
    const Bytes bmp = Bitmap24(p.width, p.height, p.pixels);
    WriteBytes(file, bmp.data(), bmp.size());
    // The same expectation is held against both sources, the bitmap in memory and the file written
    // from the same pixels.
    for (const trace::TraceResult& r : {Traced(p, o), trace::TraceWithOptions(file, o)}) {
      if (expected.values.empty()) {
        EXPECT_TRUE(r.bNothing) << k;
        continue;
      }
      // EXPECT rather than ASSERT: a mismatch does not leave the test, so the file is still
      // removed below.
      EXPECT_EQ(Values(r), expected.values) << k;
      EXPECT_EQ(r.iOrigin, expected.iOrigin) << k;
    }
    std::remove(file.c_str());
  }
}

TEST(TraceOptions, RegionsThatDoNotFitAreRefused) {
  // Against the 6 x 10 stroke these are, in turn, too wide, too high, starting left of the
  // picture, reaching column 7 (5 + 2), without width and without height.
  for (const Rect& bad : {Rect{0, 0, 7, 10}, Rect{0, 0, 6, 11}, Rect{-1, 0, 2, 2},
                          Rect{5, 9, 2, 1}, Rect{0, 0, 0, 5}, Rect{2, 2, 3, 0}}) {
    TraceOptions o;
    o.region = bad;
    EXPECT_THROW(Traced(Stroke(), o), std::invalid_argument) << bad.x << "," << bad.y;
  }
}

TEST(TraceOptions, PenPicksItsColourOnly) {
  Picture p(4, 8);
  p.Paint(0, 1, 4, 1, kBlack);   // a black line above ...
  p.Paint(0, 5, 4, 1, 0x0A0AF0); // ... a nearly red one below, 7.5 from red
  TraceOptions o;
  o.pen = kRed;
  o.dPenTolerance = 10;
  // The pen's line in row 5 of 8 gives 8 - 5 = 3. The black line in row 1 comes first in each
  // column and would give 7 if darkness decided.
  EXPECT_EQ(Values(Traced(p, o)), (D{3, 3, 3, 3}));
  o.dPenTolerance = 7;
  EXPECT_TRUE(Traced(p, o).bNothing);
}

TEST(TraceOptions, NothingToTraceAndItsHint) {
  const Picture blank(10, 10);
  TraceOptions o;
  EXPECT_TRUE(Traced(blank, o).bNothing);
  // The message is made from the options alone, and names the setting that can be loosened.
  EXPECT_EQ(trace::NothingToTrace(o), "no pixel darker than 0.5: nothing to trace; try --threshold or --auto");
  o.bTrim = true;
  const trace::TraceResult trimmed = Traced(blank, o);
  EXPECT_TRUE(trimmed.bNothing);
  EXPECT_EQ(trimmed.trace.GetSize(), 0);
  o.pen = kRed;
  // With a pen set, the message speaks of the pen and its tolerance instead of the threshold; the
  // 20 is the default, as no tolerance is set here.
  EXPECT_EQ(trace::NothingToTrace(o),
            "no pixel within 20 of #ff0000: nothing to trace; try --pen-tolerance or --auto");
}

TEST(TraceOptions, FramesAndBordersAreWarnedOf) {
  Picture framed(40, 30);
  framed.Paint(0, 0, 40, 1, kBlack);  // a border along the top
  framed.Paint(5, 20, 30, 1, kBlack);
  // The whole list is compared, so the line along the top must raise this warning alone, although
  // it is a straight line as well.
  EXPECT_EQ(Traced(framed, {}).warnings,
            std::vector<std::string>{
                "the trace runs along the top row: a frame or border? try --region or --auto"});
  Picture ruled(40, 30);
  ruled.Paint(0, 12, 40, 1, kBlack);
  EXPECT_EQ(Traced(ruled, {}).warnings,
            std::vector<std::string>{"the trace runs along one straight line: a frame or border? "
                                     "try --region or --auto"});
  Picture curve(40, 30);
  // Drops one row every two columns, from row 5 to row 24, so the trace is neither flat nor in the
  // top row.
  for (int x = 0; x < 40; ++x) curve.Paint(x, 5 + x / 2, 1, 1, kBlack);
  EXPECT_TRUE(Traced(curve, {}).warnings.empty());
  Picture tiny(5, 5);  // too few columns to tell
  tiny.Paint(0, 0, 5, 1, kBlack);
  EXPECT_TRUE(Traced(tiny, {}).warnings.empty());
}

// A chart as plotting programs draw it: a frame, ticks and labels outside it,
// a title above, a grid inside, and the curve.
Picture Chart(std::uint32_t paper, std::uint32_t ink, std::uint32_t grid, std::uint32_t pen,
              std::vector<int>& truth) {
  Picture p(200, 120, paper);
  p.Paint(60, 3, 80, 6, ink);  // the title
  // Later paint covers earlier paint: the grid comes first and the curve last, so no grid line
  // breaks the curve.
  for (int x = 30; x < 190; x += 20) p.Paint(x, 20, 1, 80, grid);
  for (int y = 30; y < 100; y += 15) p.Paint(20, y, 170, 1, grid);
  p.Paint(20, 15, 170, 1, ink), p.Paint(20, 100, 170, 1, ink);  // the frame
  p.Paint(20, 15, 1, 86, ink), p.Paint(189, 15, 1, 86, ink);
  for (int x = 20; x < 190; x += 20) p.Paint(x, 101, 1, 4, ink), p.Paint(x - 3, 108, 7, 8, ink);
  for (int y = 20; y < 100; y += 20) p.Paint(16, y, 4, 1, ink), p.Paint(3, y - 3, 10, 7, ink);
  // The caller's vector ends up with one entry for each column 30 .. 179, 150 in all, holding rows
  // of the picture and not heights.
  truth.clear();
  for (int x = 30; x < 180; ++x) {
    // The sine keeps the centre within rows 28 .. 88, well clear of the frame at rows 15 and 100.
    const int y = 58 + static_cast<int>(std::lround(30 * std::sin(x / 20.0)));
    p.Paint(x, y - 1, 1, 3, pen);  // 3 pixels thick: the centre is row y
    truth.push_back(y);
  }
  return p;
}

TEST(TraceOptions, AutoFindsTheCurveInACharts) {
  const struct {
    const char* name;
    std::uint32_t paper, ink, grid, pen;
  } cases[] = {
      {"light", kWhite, kBlack, 0xB0B0B0, 0xB4771F},
      {"dark", 0x1E1E1E, 0xE0E0E0, 0x444444, 0xFFD040},
      {"black pen", kWhite, kBlack, 0xC8C8C8, 0x101010},
  };
  for (const auto& c : cases) {
    std::vector<int> truth;
    const Picture p = Chart(c.paper, c.ink, c.grid, c.pen, truth);
    const trace::TraceResult r = Traced(p, TraceOptions::Auto());
    // Inside the frame, with a margin for its anti-aliased edges.
    EXPECT_EQ(r.region, (Rect{23, 18, 164, 80})) << c.name;
    ASSERT_EQ(r.iOrigin, 30) << c.name;
    // ASSERT, because the loop below reads 150 values and must not run on a shorter trace.
    ASSERT_EQ(r.trace.GetSize(), 150) << c.name;
    // The region's bottom edge is 18 + 80 = 98, so a centre at row 58 has height 40. Half a pixel
    // of tolerance rules out the stroke's top or bottom row, each a full pixel off.
    for (int i = 0; i < 150; ++i)
      ASSERT_NEAR(r.trace.Data()[i], 98 - truth[static_cast<std::size_t>(i)], 0.5) << c.name << " " << i;
    EXPECT_TRUE(r.warnings.empty()) << c.name;
  }
}

TEST(TraceOptions, AutoLeavesPicturesWithoutFrameWhole) {
  Picture p(60, 40);
  for (int x = 5; x < 55; ++x) p.Paint(x, 10 + x / 4, 1, 2, 0x3050C0);
  const trace::TraceResult r = Traced(p, TraceOptions::Auto());
  EXPECT_EQ(r.region, (Rect{0, 0, 60, 40}));
  // The region stays whole, yet the empty ends are trimmed: the curve covers columns 5 .. 54,
  // hence origin 5 and 50 values.
  EXPECT_EQ(r.iOrigin, 5);
  EXPECT_EQ(r.trace.GetSize(), 50);
  // ASSERT, since the next line dereferences the pen.
  ASSERT_TRUE(r.pen.has_value());
  EXPECT_EQ(*r.pen, 0x3050C0u);
}
