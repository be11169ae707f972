/*
 * Draws on rasters of a few pixels and compares the result with expected rows of text, where '.'
 * is white, '#' black and 'o' silver. The cases share no state: each makes its own canvas, sets
 * brush and pen, draws and then compares. Within a case the order counts, since later shapes paint
 * over earlier ones and the pen position carries from call to call. Coordinates near INT_MIN and
 * INT_MAX check that clipping does not overflow.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "CanvasTestUtil.h"
#include "raster/Font.h"
#include "raster/Image.h"

TEST(Canvas, StartsWhite) {
  raster::TCanvas c(3, 2);
  EXPECT_EQ(Art(c), Rows({"...", "..."}));
  EXPECT_EQ(c.Pen.Color, raster::clBlack);
  EXPECT_EQ(c.Pen.Style, raster::psSolid);
}

TEST(Canvas, FillLeavesOutTheRightAndBottomEdges) {
  raster::TCanvas c(5, 4);
  c.Brush.Color = raster::clBlack;
  c.FillRect(1, 1, 4, 3);
  EXPECT_EQ(Art(c), Rows({".....", ".###.", ".###.", "....."}));
  c.Brush.Color = raster::clSilver;
  c.FillRect(2, 2, 2, 4);  // empty
  c.FillRect(3, 3, 1, 1);  // inverted: empty
  EXPECT_EQ(Art(c), Rows({".....", ".###.", ".###.", "....."}));
  // Its width, INT_MAX + 100, does not fit an int, so the edges have to be clipped before any size
  // is taken from them.
  c.FillRect(-100, 2, INT_MAX, INT_MAX);
  EXPECT_EQ(Art(c), Rows({".....", ".###.", "ooooo", "ooooo"}));
}

TEST(Canvas, FrameIsTheInnerBorderInTheBrushColour) {
  raster::TCanvas c(6, 5);
  c.Brush.Color = raster::clSilver;
  c.FrameRect(1, 0, 5, 4);
  EXPECT_EQ(Art(c), Rows({".oooo.", ".o..o.", ".o..o.", ".oooo.", "......"}));
  raster::TCanvas d(3, 3);
  d.Brush.Color = raster::clBlack;
  d.FrameRect(-1, 1, 10, 10);  // only the top row lies inside
  EXPECT_EQ(Art(d), Rows({"...", "###", "..."}));
  // All four edges lie outside the raster, so the picture must stay as it was.
  d.FrameRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(Art(d), Rows({"...", "###", "..."}));
}

TEST(Canvas, LineDrawsItsStartAndLeavesOutItsEnd) {
  raster::TCanvas c(5, 4);
  c.MoveTo(1, 1);
  c.LineTo(4, 1);
  EXPECT_EQ(Art(c), Rows({".....", ".###.", ".....", "....."}));
  // The position moves to the end of a line even though that pixel is not drawn: this call paints
  // (4, 1) and (4, 2) and leaves out (4, 3).
  c.LineTo(4, 3);  // continues from (4, 1)
  c.MoveTo(0, 3);
  c.LineTo(0, 3);  // no length: nothing
  EXPECT_EQ(Art(c), Rows({".....", ".####", "....#", "....."}));

  raster::TCanvas d(4, 4);
  d.MoveTo(3, 3);
  d.LineTo(0, 0);
  EXPECT_EQ(Art(d), Rows({"....", ".#..", "..#.", "...#"}));
  raster::TCanvas e(5, 3);
  e.MoveTo(0, 0);
  // Slope 1/2 puts x = 1 and x = 3 halfway between rows; both go to the larger y, giving (0, 0),
  // (1, 1), (2, 1), (3, 2).
  e.LineTo(4, 2);
  EXPECT_EQ(Art(e), Rows({"#....", ".##..", "...#."}));
}

TEST(Canvas, LinesAreClippedWithTheirSlopeKept) {
  // The same line drawn on a small raster and on the middle of a large one.
  raster::TCanvas small(6, 6), large(30, 30);
  // The large canvas has the same end points moved by (12, 12). Restarting the line from a rounded
  // clipping point could shift its steps and break the match.
  small.MoveTo(-10, -4);
  small.LineTo(16, 9);
  large.MoveTo(2, 8);
  large.LineTo(28, 21);
  EXPECT_EQ(Art(small), Art(large, 12, 12, 18, 18));

  raster::TCanvas far(4, 3);
  // These lines span 2^32 - 1 pixels, more than a 32-bit int holds.
  far.MoveTo(INT_MIN, 1);
  far.LineTo(INT_MAX, 1);
  far.MoveTo(2, INT_MAX);
  far.LineTo(2, INT_MIN);
  far.MoveTo(INT_MIN, INT_MIN);
  far.LineTo(INT_MAX, INT_MAX);  // passes through (0, 0) .. (2, 2)
  EXPECT_EQ(Art(far), Rows({"#.#.", "####", "..#."}));
}

TEST(Canvas, DottedLinesAreOpaqueWithGapsInTheLastBrushColour) {
  raster::TCanvas c(7, 2);
  c.Brush.Color = raster::clSilver;
  c.FillRect(0, 0, 7, 2);
  c.Brush.Color = kRed;  // setting the brush alone changes no background
  c.Pen.Style = raster::psDot;
  c.MoveTo(0, 0);
  c.LineTo(7, 0);
  c.Brush.Color = raster::clWhite;
  c.FrameRect(0, 1, 1, 2);  // a brush operation: white gaps from now on
  // Drawn right to left: black at x = 6, 4, 2 and white gaps at 5 and 3. The end pixel x = 1 is
  // left out and keeps the silver of the fill.
  c.MoveTo(6, 1);
  c.LineTo(1, 1);
  EXPECT_EQ(Art(c), Rows({"#o#o#o#", ".o#.#.#"}));
}

TEST(Canvas, EllipseOutlinedWithThePenAndFilledWithTheBrush) {
  raster::TCanvas c(6, 6);
  c.Brush.Color = raster::clSilver;
  c.MoveTo(0, 5);
  c.Ellipse(1, 1, 5, 5);  // the plot markers: 4 x 4
  c.LineTo(1, 5);          // from the position before the ellipse
  EXPECT_EQ(Art(c), Rows({"......", "..##..", ".#oo#.", ".#oo#.", "..##..", "#....."}));

  raster::TCanvas d(9, 7);
  d.Brush.Color = raster::clSilver;
  d.Ellipse(9, 7, 0, 0);  // corners in any order
  EXPECT_EQ(Art(d), Rows({"..#####..", ".#ooooo#.", "#ooooooo#", "#ooooooo#", "#ooooooo#",
                          ".#ooooo#.", "..#####.."}));

  raster::TCanvas e(3, 3);
  e.Brush.Color = raster::clSilver;
  e.Ellipse(-2, -2, 2, 2);      // clipped to its lower right quarter
  e.Ellipse(2, 2, 2, 10);       // empty
  // A box one row high is all outline, so it blackens the whole of row 1, over what the first
  // ellipse left there.
  e.Ellipse(INT_MIN, 1, INT_MAX, 2);
  EXPECT_EQ(Art(e), Rows({"o#.", "###", "..."}));
}

TEST(Canvas, TextIsThirteenRowsOnAnOpaqueBox) {
  raster::TCanvas c(20, 16);
  EXPECT_EQ(c.TextHeight("0"), 13);
  EXPECT_EQ(c.TextHeight(""), 13);
  // Six columns for each character, so the box of "0." below is 12 wide.
  EXPECT_EQ(c.TextWidth("0.5"), 18);
  c.Brush.Color = raster::clSilver;
  c.TextOut(1, 1, "0.");
  const Rows art = Art(c, 0, 0, 20, 16);
  const Rows expect = {
      "....................",  //
      ".oooooooooooo.......",  // blank top row of the cell
      ".o###oooooooo.......",  //
      ".#ooo#ooooooo.......",  //
      ".#ooo#ooooooo.......",  //
      ".#oo##ooooooo.......",  //
      ".#o#o#ooooooo.......",  //
      ".##oo#ooooooo.......",  //
      ".#ooo#ooooooo.......",  //
      ".#ooo#oo##ooo.......",  //
      ".o###ooo##ooo.......",  // baseline
      ".oooooooooooo.......",  //
      ".oooooooooooo.......",  //
      ".oooooooooooo.......",  //
      "....................",  //
      "....................",
  };
  EXPECT_EQ(art, expect);
}

TEST(Canvas, TextIsClipped) {
  raster::TCanvas c(8, 5);
  // Column 3 and row 6 of the character cell land on pixel (0, 0).
  c.TextOut(-3, -6, "0");  // the lower right part of the glyph
  const Rows corner = {".#......", ".#......", ".#......", "#.......", "........"};
  EXPECT_EQ(Art(c), corner);
  c.TextOut(INT_MAX - 3, INT_MAX - 3, "long text");
  c.TextOut(INT_MIN, INT_MIN, "long text");
  EXPECT_EQ(Art(c), corner);
}

TEST(Font, EveryPrintableCharacterHasAGlyphOfItsOwn) {
  using namespace raster::font;
  std::set<std::vector<std::uint8_t>> seen;
  // The space is left out because it is blank by design; it is checked after the loop.
  for (int ch = 0x21; ch < 0x7F; ++ch) {
    const std::uint8_t* g = Glyph(static_cast<char>(ch));
    const std::vector<std::uint8_t> rows(g, g + kHeight);
    EXPECT_EQ(rows[0], 0) << "top row of '" << char(ch) << "' must stay blank";
    EXPECT_NE(rows, std::vector<std::uint8_t>(kHeight, 0)) << "'" << char(ch) << "' is blank";
    EXPECT_TRUE(seen.insert(rows).second) << "'" << char(ch) << "' looks like another glyph";
  }
  const std::uint8_t* space = Glyph(' ');
  EXPECT_EQ(std::vector<std::uint8_t>(space, space + kHeight),
            std::vector<std::uint8_t>(kHeight, 0));
  EXPECT_EQ(Glyph('\n'), Glyph('?'));
  // Where char is signed this value is negative, so it must not be used as an index unchecked.
  EXPECT_EQ(Glyph('\xE9'), Glyph('?'));
}

TEST(Image, PictureIsMadeAtTheControlSizeOnFirstUse) {
  raster::TImage img(4, 3);
  EXPECT_EQ(img.Picture(), nullptr);
  raster::TCanvas* c = img.Canvas();
  EXPECT_EQ(img.Picture(), c);
  EXPECT_EQ(c->Width(), 4);
  EXPECT_EQ(c->Height(), 3);
  img.SetSize(10, 10);  // the picture keeps its size
  EXPECT_EQ(img.Canvas(), c);
  EXPECT_EQ(c->Width(), 4);
  EXPECT_EQ(img.Width(), 10);
  c->Brush.Color = raster::clBlack;
  c->FillRect(1, 1, 2, 3);
  // Contiguous rows, top row first.
  const raster::TColor* p = img.Picture()->Pixels();
  // The row stride is the picture's width of 4, not the control's new width of 10.
  EXPECT_EQ(p[1 * 4 + 1], raster::clBlack);
  EXPECT_EQ(p[2 * 4 + 1], raster::clBlack);
  EXPECT_EQ(img.Picture()->ScanLine(2)[1], raster::clBlack);
  EXPECT_EQ(p[0], raster::clWhite);

  raster::TImage none(-5, 2);
  // A negative width becomes 0, yet Canvas() must still return a canvas, as the next calls
  // dereference it.
  EXPECT_EQ(none.Width(), 0);
  none.Canvas()->FillRect(0, 0, 10, 10);  // nothing to write to
  EXPECT_EQ(none.Picture()->Width(), 0);
}
