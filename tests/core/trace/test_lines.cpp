// Long lines across the picture and the plot area they frame: a line is ink
// over half the picture's width (height) within two pixels of a row (column);
// the plot area lies inside the outermost strong thin lines that meet.
#include <gtest/gtest.h>

#include <cmath>

#include "TracePicture.h"
#include "trace/Background.h"
#include "trace/Lines.h"

using trace::Band;
using trace::Rect;

namespace {

constexpr std::uint32_t kBlack = 0x000000;

// The distance of black from white in sRGB units: sqrt(3) * 255.
const float kBlackOnWhite = static_cast<float>(std::sqrt(3.0) * 255);

trace::Lines LinesOf(const Picture& p) {
  const trace::Samples samples = p.Samples();
  const trace::Background paper(samples);
  return trace::FindLines(samples, paper);
}

// The rows (columns) marked as on a line.
std::vector<int> Marked(const std::vector<std::uint8_t>& on) {
  std::vector<int> marked;
  for (std::size_t i = 0; i < on.size(); ++i)
    if (on[i]) marked.push_back(static_cast<int>(i));
  return marked;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

}  // namespace

// 200 x 120: every column and every row is sampled.
TEST(Lines, AHorizontalLineIsInkOverHalfTheWidth) {
  const struct {
    const char* name;
    int from, to;  // the columns the line covers
    std::uint32_t colour;
    bool bLine;
  } cases[] = {
      {"three fifths", 20, 139, kBlack, true},
      {"exactly half", 50, 149, kBlack, true},
      {"one column short of half", 50, 148, kBlack, false},
      {"two fifths", 20, 99, kBlack, false},
      {"grey, ink", 0, 199, 0xE7E7E7, true},              // 24 below white: 41.6 from it
      {"too faint to be ink", 0, 199, 0xE8E8E8, false},   // 23 below: 39.8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p(200, 120);
    p.Paint(c.from, 50, c.to - c.from + 1, 1, c.colour);
    const trace::Lines lines = LinesOf(p);
    EXPECT_TRUE(lines.vertical.empty());
    EXPECT_EQ(Marked(lines.onColumn), std::vector<int>{});
    if (!c.bLine) {
      EXPECT_TRUE(lines.horizontal.empty());
      EXPECT_EQ(Marked(lines.onRow), std::vector<int>{});
      continue;
    }
    // The rows within two of the line, its contrast, and where it runs.
    ASSERT_EQ(lines.horizontal.size(), 1u);
    const Band& b = lines.horizontal[0];
    EXPECT_EQ(b.first, 48);
    EXPECT_EQ(b.last, 52);
    const std::uint32_t grey = c.colour & 0xFF;
    EXPECT_NEAR(b.strength, std::sqrt(3.0) * (255 - grey), 1e-3);
    EXPECT_EQ(b.from, c.from);
    EXPECT_EQ(b.to, c.to);
    EXPECT_EQ(Marked(lines.onRow), Range(48, 52));
  }
}

TEST(Lines, AVerticalLineIsInkOverHalfTheHeight) {
  Picture p(200, 120);
  p.Paint(30, 10, 1, 84, kBlack);  // 70 % of the height
  p.Paint(150, 10, 1, 50, kBlack);  // 42 %
  const trace::Lines lines = LinesOf(p);
  EXPECT_TRUE(lines.horizontal.empty());
  ASSERT_EQ(lines.vertical.size(), 1u);
  const Band& b = lines.vertical[0];
  EXPECT_EQ(b.first, 28);
  EXPECT_EQ(b.last, 32);
  EXPECT_NEAR(b.strength, kBlackOnWhite, 1e-3);
  EXPECT_EQ(b.from, 10);
  EXPECT_EQ(b.to, 93);
  EXPECT_EQ(Marked(lines.onColumn), Range(28, 32));
}

// A line that wobbles by two rows stays one line: each row within two of
// ink in over half of the columns.
TEST(Lines, AWobblingLineIsOneBand) {
  Picture p(200, 120);
  // Rows 50, 51, 52 in turn, ten columns each: 70, 70 and 60 columns.
  for (int x = 0; x < 200; ++x) p.At(x, 50 + (x / 10) % 3) = kBlack;
  const trace::Lines lines = LinesOf(p);
  ASSERT_EQ(lines.horizontal.size(), 1u);
  // Row 48 reaches row 50 only (70 columns), row 54 row 52 only (60).
  EXPECT_EQ(lines.horizontal[0].first, 49);
  EXPECT_EQ(lines.horizontal[0].last, 53);
}

// The contrast of the darkest strokes off the lines, their 90th percentile:
// text beside the curve, a fifth of the ink, is of the darkest; a few specks
// are not, nor the lines.
TEST(Lines, InkContrastIsThatOfTheStrokesOffTheLines) {
  const struct {
    const char* name;
    int textColumns;  // of black text, 8 rows high: 8 pixels a column
    double expected;
  } cases[] = {
      {"a few specks", 3, std::sqrt(2.0) * 255},  // red on white: 0, 255 and 255 apart
      {"text", 15, std::sqrt(3.0) * 255},
  };
  for (const auto& c : cases) {
    Picture p(200, 120);
    p.Paint(0, 100, 200, 1, kBlack);  // a line: left out
    // 2 pixels a column of red, 400 in all, and 8 of black in some columns.
    for (int x = 0; x < 200; ++x) p.Paint(x, 50 + static_cast<int>(std::lround(20 * std::sin(x / 15.0))), 1, 2, 0x0000FF);
    p.Paint(150, 85, c.textColumns, 8, kBlack);
    const trace::Lines lines = LinesOf(p);
    ASSERT_EQ(lines.horizontal.size(), 1u) << c.name;
    EXPECT_NEAR(lines.inkContrast, c.expected, 1e-3) << c.name;
  }
}

// A band's strength is the contrast of the line's own row: ink beside the
// line within its band (a curve passing near a grid line) does not count.
TEST(Lines, ABandsStrengthIsItsOwnRows) {
  Picture p(200, 120);
  p.Paint(0, 50, 200, 1, 0xB0B0B0);  // 79 below white
  p.Paint(100, 51, 5, 2, kBlack);
  const trace::Lines lines = LinesOf(p);
  ASSERT_EQ(lines.horizontal.size(), 1u);
  EXPECT_NEAR(lines.horizontal[0].strength, std::sqrt(3.0) * 79, 1e-3);
}

// Rows and columns at the edges mostly of another colour than the paper (a
// scanner's dark margin, the table around a photographed sheet) are outside;
// ink along an edge for less than half of it is not.
TEST(Lines, TheInsideLiesWithinTheBorders) {
  Picture p(200, 120);
  p.Paint(0, 0, 200, 10, 0x303030);    // top
  p.Paint(0, 116, 200, 4, 0x303030);   // bottom
  p.Paint(0, 0, 6, 120, 0x403020);     // left
  p.Paint(197, 0, 3, 120, 0x303030);   // right
  p.Paint(20, 60, 40, 2, kBlack);      // a stroke inside
  EXPECT_EQ(LinesOf(p).inside, (Rect{6, 10, 191, 106}));

  Picture plain(200, 120);
  plain.Paint(0, 0, 3, 59, kBlack);
  plain.Paint(0, 0, 99, 2, kBlack);
  EXPECT_EQ(LinesOf(plain).inside, (Rect{0, 0, 200, 120}));
}

namespace {

// Lines as FindLines gives them for a picture of 200 x 120 whose darkest
// strokes off the lines have a contrast of 300: frame lines are those of 180
// and more, at most 7 thick, that come within 12 of a frame line across.
trace::Lines Found(std::vector<Band> horizontal, std::vector<Band> vertical, Rect inside = {0, 0, 200, 120}) {
  trace::Lines lines;
  lines.horizontal = std::move(horizontal);
  lines.vertical = std::move(vertical);
  lines.inkContrast = 300;
  lines.inside = inside;
  return lines;
}

// A frame line: 5 rows (columns) for a line of one, its strength, its extent.
Band Line(int at, float strength, int from, int to, int thick = 1) {
  return {at - 2, at + thick + 1, strength, from, to};
}

}  // namespace

TEST(Lines, ThePlotAreaLiesInsideTheFrame) {
  const Band top = Line(15, 400, 20, 189), bottom = Line(100, 400, 20, 189);
  const Band left = Line(20, 400, 15, 100), right = Line(189, 400, 15, 100);
  const struct {
    const char* name;
    trace::Lines lines;
    Rect expected;
  } cases[] = {
      // Inside the bands: from the row after the top band to the row before the
      // bottom one.
      {"frame", Found({top, bottom}, {left, right}), {23, 18, 164, 80}},
      {"axes", Found({bottom}, {left}), {23, 0, 177, 98}},
      {"axes, top right", Found({top}, {right}), {0, 18, 187, 102}},
      // The outermost of several.
      {"frame and inner lines", Found({top, Line(40, 400, 20, 189), Line(80, 400, 20, 189), bottom},
                                      {left, Line(60, 400, 15, 100), Line(150, 400, 15, 100), right}),
       {23, 18, 164, 80}},
      // Lines that meet within 12 pixels: a frame; farther apart: not.
      {"axes a little apart", Found({Line(100, 400, 31, 189)}, {Line(20, 400, 15, 86)}), {23, 0, 177, 98}},
      // Farther apart in one way only: the vertical line left of the
      // horizontal one's start, or right of its end; the horizontal line
      // below the vertical one's end, or above its start.
      {"apart left", Found({Line(100, 400, 40, 189)}, {Line(20, 400, 15, 100)}), {0, 0, 200, 120}},
      {"apart right", Found({Line(100, 400, 20, 150)}, {Line(189, 400, 15, 100)}), {0, 0, 200, 120}},
      {"apart below", Found({Line(100, 400, 20, 189)}, {Line(20, 400, 15, 80)}), {0, 0, 200, 120}},
      {"apart above", Found({Line(15, 400, 20, 189)}, {Line(20, 400, 40, 100)}), {0, 0, 200, 120}},
      // A line that meets none across is not the frame's, even beside one that does.
      {"one apart", Found({top, Line(100, 400, 40, 189)}, {left}), {23, 18, 177, 102}},
      // Fainter than 0.6 of the strokes (a grid, ruled paper): no frame.
      {"faint", Found({Line(15, 170, 20, 189), Line(100, 170, 20, 189)}, {left, right}), {0, 0, 200, 120}},
      {"faint and strong", Found({Line(15, 170, 20, 189), bottom}, {left, right}), {23, 0, 164, 98}},
      // Thicker than a frame line: a flat stretch of a marker's curve.
      {"thick", Found({Line(60, 400, 20, 189, 4), Line(90, 400, 20, 189, 4)}, {left, right}), {0, 0, 200, 120}},
      {"thick and thin", Found({Line(60, 400, 20, 189, 4), bottom}, {left, right}), {23, 0, 164, 98}},
      {"three thick", Found({Line(15, 400, 20, 189, 3), bottom}, {left, right}), {23, 20, 164, 78}},
      // Lines that leave no room between them: no frame.
      {"no room", Found({top, bottom}, {Line(97, 400, 15, 100), Line(102, 400, 15, 100)}), {0, 0, 200, 120}},
      // No line across: no frame.
      {"verticals only", Found({}, {left, right}), {0, 0, 200, 120}},
      // Inside the borders, the borders' own lines left out.
      {"borders", Found({Line(3, 400, 0, 199), top, bottom}, {Line(2, 400, 0, 119), left, right}, {5, 6, 190, 110}),
       {23, 18, 164, 80}},
      {"borders only", Found({Line(3, 400, 0, 199)}, {Line(2, 400, 0, 119)}, {5, 6, 190, 110}), {5, 6, 190, 110}},
  };
  for (const auto& c : cases) EXPECT_EQ(trace::PlotArea(c.lines, 200, 120), c.expected) << c.name;
}
