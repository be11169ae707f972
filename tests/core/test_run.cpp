// The one road from a picture to its envelope: the option rules of both front
// ends, the plain-or-options choice, the trace's checks and the origin rule.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "BlockTestUtil.h"
#include "core/OptionRules.h"
#include "core/Run.h"
#include "core/Trace.h"

using trace::Edge;
using trace::Rect;
using trace::TraceOptions;

namespace {

// Colours are words with red in the low byte and blue in the third, so 0x0000FF is red and not
// blue.
constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0x0000FF;

// Paints each stroke black on white paper. A stroke covers columns x to x + width - 1 and rows y
// to y + height - 1, with row 0 at the top. Nothing clips it, so a stroke must lie inside the
// picture or the writes leave the vector; strokes may overlap.
pic::TBitmap Bitmap(int width, int height, const std::vector<Rect>& strokes) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), kWhite);
  for (const Rect& r : strokes)
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        pixels[static_cast<std::size_t>(y * width + x)] = kBlack;
  pic::TBitmap b;
  b.Assign(width, height, std::move(pixels));
  return b;
}

// The fields the rules set, as one comparable line.
std::string Fields(const TraceOptions& o) {
  // A field and its automatic twin each add their own word, so a rule that sets one and forgets to
  // clear the other shows up as an extra word. The order of the words is fixed here, and the
  // expected strings below must follow it.
  std::string s = o.region ? "region " : "";
  if (o.bRegionAuto) s += "region-auto ";
  if (o.pen) s += "pen ";
  if (o.bPenAuto) s += "pen-auto ";
  if (o.bTrim) s += "trim ";
  if (o.sheet) s += "sheet ";
  if (o.bSheetAuto) s += "sheet-auto ";
  if (o.bOpacityInk) s += "opacity-ink ";
  // The edge has no unset state, so it ends every line, even that of default options.
  return s + "edge " + trace::EdgeName(o.edge);
}

// Sets the fields directly and not through the core's With functions, so the options a case starts
// from don't depend on the rules under test.
TraceOptions Given(bool bRegion, bool bPen, bool bTrim, Edge edge = Edge::kTop) {
  TraceOptions o;
  if (bRegion) o.region = Rect{1, 1, 4, 4};
  if (bPen) o.pen = kRed;
  o.bTrim = bTrim;
  o.edge = edge;
  return o;
}

}  // namespace

// Every rule of both front ends in one table: the options before, the change,
// the options after.
TEST(OptionRules, WhatEachChoiceMakesOfTheOptions) {
  // The starting point of the cases that change something after Auto is on. Unlike the command
  // line's --auto, it turns on neither the sheet search nor the opacity ink, which is why those
  // words are missing from the cases built on it.
  const TraceOptions found = core::WithAuto(TraceOptions{}, true);
  const struct {
    const char* what;
    TraceOptions after;
    const char* expected;
  } cases[] = {
      {"--auto alone", core::FromCommandLine({}, true, std::nullopt),
       "region-auto pen-auto trim sheet-auto opacity-ink edge centre"},
      {"--auto --region", core::FromCommandLine(Given(true, false, false), true, std::nullopt),
       "region pen-auto trim sheet-auto opacity-ink edge centre"},
      {"--auto --pen", core::FromCommandLine(Given(false, true, false), true, std::nullopt),
       "region-auto pen trim sheet-auto opacity-ink edge centre"},
      {"--auto --edge bottom", core::FromCommandLine({}, true, Edge::kBottom),
       "region-auto pen-auto trim sheet-auto opacity-ink edge bottom"},
      {"--edge top --auto", core::FromCommandLine({}, true, Edge::kTop),
       "region-auto pen-auto trim sheet-auto opacity-ink edge top"},
      {"--auto --sheet CORNERS", core::FromCommandLine(core::WithSheet({}, trace::Corners{}), true, std::nullopt),
       "region-auto pen-auto trim sheet opacity-ink edge centre"},
      {"--auto --sheet off", core::WithoutSheet(core::FromCommandLine({}, true, std::nullopt)),
       "region-auto pen-auto trim opacity-ink edge centre"},
      {"--sheet auto alone", core::FromCommandLine(core::WithSheetAuto({}), false, std::nullopt),
       "sheet-auto edge top"},
      {"--sheet CORNERS after --sheet auto", core::WithSheet(core::WithSheetAuto({}), trace::Corners{}),
       "sheet edge top"},
      {"--trim alone", core::FromCommandLine(Given(false, false, true), false, std::nullopt),
       "trim edge top"},
      {"--edge alone", core::FromCommandLine({}, false, Edge::kCentre), "edge centre"},
      {"no option", core::FromCommandLine({}, false, std::nullopt), "edge top"},
      {"Auto on after a region", core::WithAuto(Given(true, false, false), true),
       "region pen-auto trim edge centre"},
      {"Auto off", core::WithAuto(found, false), "edge centre"},
      {"Auto off keeps the edge", core::WithAuto(core::WithEdge({}, Edge::kBottom), false),
       "edge bottom"},
      {"Auto off keeps the pen picked", core::WithAuto(core::WithPen(found, kRed), false),
       "pen edge centre"},
      {"Auto on then an edge", core::WithEdge(found, Edge::kBottom),
       "region-auto pen-auto trim edge bottom"},
      {"a region under Auto", core::WithRegion(found, {0, 0, 2, 2}),
       "region pen-auto trim edge centre"},
      {"the whole picture under Auto", core::WithWholePicture(core::WithRegion(found, {0, 0, 2, 2})),
       "pen-auto trim edge centre"},
      {"the whole picture, the plot area found", core::WithWholePicture(found),
       "pen-auto trim edge centre"},
      {"a pen under Auto", core::WithPen(found, kRed), "region-auto pen trim edge centre"},
      {"the dark pixels, the pen found", core::WithDarkPixels(found), "region-auto trim edge centre"},
      {"the dark pixels under Auto", core::WithDarkPixels(core::WithPen(found, kRed)),
       "region-auto trim edge centre"},
  };
  // The text tells which fields are set but not what they hold, so the values need the separate
  // checks that follow.
  for (const auto& c : cases) EXPECT_EQ(Fields(c.after), c.expected) << c.what;
  // The region and the pen are the ones given.
  EXPECT_EQ(core::WithRegion({}, {2, 3, 4, 5}).region, (Rect{2, 3, 4, 5}));
  // Red differs from the black of the strokes and from the white of the paper, so the pen can't
  // match by being some default ink.
  EXPECT_EQ(core::WithPen({}, kRed).pen, kRed);
}

// The stroke covers columns 1 to 4 and rows 2 to 4 of 8, so its top edge and its bottom edge give
// different heights, and an edge that was ignored would show.
TEST(Run, PlainOptionsGiveTheColumnScanAndOptionsAreNotIgnored) {
  const pic::TBitmap b = Bitmap(6, 8, {{1, 2, 4, 3}});
  blk::Block expected;
  TraceCurve(expected, b, 0.5);
  // Default options must give the values that TraceCurve gives when called directly on the same
  // bitmap.
  const core::Result plain = core::Run(b, {});
  EXPECT_EQ(Values(plain.traced.trace), Values(expected));
  // With no region asked for, the result still names one: the whole picture.
  EXPECT_EQ(plain.traced.region, (Rect{0, 0, 6, 8}));
  EXPECT_FALSE(plain.traced.bNothing);

  core::Request bottom;
  bottom.options.edge = Edge::kBottom;
  // Without this the envelope would hold powers and not the heights themselves.
  bottom.shaping.bDecibel = false;
  // The bottom edge is row 4, and 8 - 4 = 4. Columns 0 and 5 have no dark pixel and give 0.
  EXPECT_EQ(Values(core::Run(b, bottom).envelope), (std::vector<double>{0, 4, 4, 4, 4, 0}));
}

TEST(Run, ThePlainTraceIsCheckedAsTheTraceWithOptions) {
  // A frame along the top: the plain trace runs along it, and says so.
  const pic::TBitmap framed = Bitmap(20, 12, {{0, 0, 20, 1}, {3, 6, 10, 1}});
  const core::Result plain = core::Run(framed, {});
  // An assertion, because the next line indexes the first warning.
  ASSERT_EQ(plain.traced.warnings.size(), 1u);
  EXPECT_NE(plain.traced.warnings[0].find("top row"), std::string::npos);
  core::Request options;
  options.options.edge = Edge::kCentre;
  // Changing the edge takes the other route through Run, which must word its warnings identically.
  EXPECT_EQ(core::Run(framed, options).traced.warnings, plain.traced.warnings);

  // A picture with no dark pixel is reported by the flag alone, with no warning and no exception.
  const core::Result blank = core::Run(Bitmap(20, 12, {}), {});
  EXPECT_TRUE(blank.traced.bNothing);
  EXPECT_TRUE(blank.traced.warnings.empty());
}

TEST(Run, TheOriginIsThePictureColumnOfTheFirstValueWhenColumnsAreCutOff) {
  const pic::TBitmap b = Bitmap(10, 8, {{3, 2, 4, 1}});
  // The stroke covers columns 3 to 6. The trimmed region starts at column 1, yet its origin is 3
  // and not 2, because the origin counts from the picture's left edge and not from the region's.
  const struct {
    const char* what;
    TraceOptions options;
    double dOrigin;
    int nValues;
  } cases[] = {
      {"plain", {}, 0.0, 10},
      {"a region", core::WithRegion({}, {2, 0, 6, 8}), 2.0, 6},
      {"trimmed", Given(false, false, true), 3.0, 4},
      {"a region trimmed", core::WithRegion(Given(false, false, true), {1, 0, 8, 8}), 3.0, 4},
      {"a pen", core::WithPen({}, kBlack), 0.0, 10},
  };
  for (const auto& c : cases) {
    core::Request r;
    r.options = c.options;
    core::Result result = core::Run(b, r);
    EXPECT_EQ(result.envelope.GetSize(), c.nValues) << c.what;
    EXPECT_EQ(result.envelope.Origin(), c.dOrigin) << c.what;
    // No x axis is calibrated, so one value stands for one column.
    EXPECT_EQ(result.envelope.Step(), 1.0) << c.what;
  }
}

TEST(Run, ShapesAsTheRequestAsks) {
  const pic::TBitmap b = Bitmap(4, 5, {{0, 4, 1, 1}, {1, 0, 1, 1}, {2, 2, 2, 1}});  // 1 5 3 3
  core::Request r;
  // With decibels off the range of 60 has no effect, and the heights come out as they are.
  r.shaping = {false, 60.0};
  EXPECT_EQ(Values(core::Run(b, r).envelope), (std::vector<double>{1, 5, 3, 3}));
  // Height v becomes 10 * (v - 1) dB, hence the power 10^(v - 1): height 5 gives 40 dB or 10^4,
  // and height 3 gives 20 dB or 100.
  r.shaping = {true, 40.0};  // 1 .. 5 onto 0 .. 40 dB, as powers
  const std::vector<double> powers = Values(core::Run(b, r).envelope);
  ASSERT_EQ(powers.size(), 4u);
  EXPECT_DOUBLE_EQ(powers[0], 1.0);
  EXPECT_NEAR(powers[1], 1e4, 1e-8);
  EXPECT_NEAR(powers[2], 100.0, 1e-10);
}

namespace {

// A picture that the caller holds: words for NextRow, blue-green-red bytes
// for NextPixels (a layout of the reader's other than the words'), counting
// what the trace asks for.
class HeldRows final : public trace::PictureRows {
public:
  // Keeps a reference to the bitmap, which must outlive this object. The byte buffer holds a
  // single row of three bytes a pixel, without padding.
  explicit HeldRows(const pic::TBitmap& b) : m_b(b), m_bgr(3 * static_cast<std::size_t>(b.Width())) {}
  int Width() const override { return m_b.Width(); }
  int Height() const override { return m_b.Height(); }
  // Shares its position with NextPixels, so a row taken through either is gone for both. Neither
  // checks the height: after the last row, Rewind must come before another call.
  const std::uint32_t* NextRow() override {
    ++nRows;
    return m_b.ScanLine(m_y++);
  }
  // Every call fills the same buffer, so the row returned before is overwritten.
  pic::PixelRow NextPixels() override {
    ++nPixelRows;
    const std::uint32_t* row = m_b.ScanLine(m_y++);
    // The shifts run 16, 8, 0, which puts blue first: the word 0x0000FF becomes the bytes 0, 0,
    // 255.
    for (int x = 0; x < Width(); ++x)
      for (std::size_t c = 0; c < 3; ++c) m_bgr[3 * std::size_t(x) + c] = static_cast<std::uint8_t>(row[x] >> (8 * (2 - c)));
    return {m_bgr.data(), pic::PixelLayout::kBgr24};
  }
  // Only the position goes back; the counts run on over all passes.
  void Rewind() override {
    ++nRewinds;
    m_y = 0;
  }

  int nRows = 0, nPixelRows = 0, nRewinds = 0;

private:
  const pic::TBitmap& m_b;
  std::vector<std::uint8_t> m_bgr;
  int m_y = 0;
};

}  // namespace

// Rows the caller holds are traced as the same picture decoded: the plain
// trace on the rows as they are held, reading no deeper than it needs; the
// trace with options on the words, from the top again only when it chooses
// from the picture.
TEST(Run, RowsTheCallerHoldsGiveWhatTheDecodedPictureGives) {
  // The first dark pixel is at row 0 in column 0, at row 8 in columns 1 to 11 and at row 4 in the
  // rest. The line along row 29 lies below them all, so a plain trace has no need to reach it.
  const pic::TBitmap b = Bitmap(40, 30, {{0, 29, 40, 1}, {0, 0, 1, 30}, {1, 8, 11, 2}, {12, 4, 28, 3}});
  core::Request plain, region, autos, pen;
  region.options.region = Rect{1, 2, 30, 20};
  autos.options = core::WithAuto({}, true);
  pen.options.pen = kBlack;
  pen.options.bTrim = true;
  for (const core::Request* r : {&plain, &region, &autos, &pen}) {
    // Fresh rows for each request, so that the counts and the position start at zero.
    HeldRows rows(b);
    core::Result held = core::Run(rows, *r), decoded = core::Run(b, *r);
    EXPECT_EQ(Values(held.envelope), Values(decoded.envelope));
    EXPECT_EQ(held.envelope.Origin(), decoded.envelope.Origin());
    EXPECT_EQ(held.traced.region, decoded.traced.region);
    EXPECT_EQ(held.traced.warnings, decoded.traced.warnings);
    // Compares addresses, which tells the requests apart without comparing their contents.
    if (r == &plain) {
      // Every column has its dark pixel by row 8 of 30.
      EXPECT_EQ(rows.nPixelRows, 9);
      // The plain trace takes the bytes in the caller's layout and never asks for words.
      EXPECT_EQ(rows.nRows, 0);
    } else {
      EXPECT_EQ(rows.nPixelRows, 0);
      EXPECT_GT(rows.nRows, 0);
      // Only the automatic choices may need a second pass. A fixed region or pen, even with
      // trimming, must do with one.
      if (r != &autos) {
        EXPECT_EQ(rows.nRewinds, 0);
      }
    }
  }
}
