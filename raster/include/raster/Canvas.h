// A drawing surface over a raster of 0x00BBGGRR pixels (red in the low byte),
// with the pen, brush and drawing operations of the component library's
// canvas. Coordinates are pixels, x to the right and y downwards from the
// top-left corner; any int is accepted, and nothing is ever written outside
// the raster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace raster {

using TColor = std::uint32_t;  // 0x00BBGGRR

constexpr TColor clBlack = 0x000000;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clWhite = 0xFFFFFF;

enum TPenStyle { psSolid = 0, psDot = 2 };

// Lines are one pixel wide. A dotted line alternates one pixel in the pen
// colour and one in the background colour, starting with the pen at its
// first point.
struct TPen {
  TColor Color = clBlack;
  TPenStyle Style = psSolid;
};

// Always solid.
struct TBrush {
  TColor Color = clWhite;
};

class TCanvas {
public:
  // A raster of iWidth x iHeight white pixels (negative sizes count as 0).
  TCanvas(int iWidth, int iHeight);

  TPen Pen;
  TBrush Brush;

  // Columns l .. r - 1 and rows t .. b - 1 in the brush colour.
  void FillRect(int l, int t, int r, int b);
  // The inner border of the same area in the brush colour: rows t and b - 1,
  // columns l and r - 1.
  void FrameRect(int l, int t, int r, int b);
  void MoveTo(int x, int y);
  // A line with the pen from the current position to (x, y): the start point
  // drawn, the end point left out. (x, y) becomes the current position.
  void LineTo(int x, int y);
  // The ellipse inscribed in columns l .. r - 1 and rows t .. b - 1, outlined
  // with a solid line in the pen colour and filled with the brush. The
  // current position stays.
  void Ellipse(int l, int t, int r, int b);
  // Size in pixels of s in the canvas's font.
  int TextHeight(const std::string& s) const;
  int TextWidth(const std::string& s) const;
  // s in black with its top-left corner at (x, y), on a box of the brush colour.
  void TextOut(int x, int y, const std::string& s);

  // The raster: Height() rows of Width() pixels, top row first.
  int Width() const { return m_iWidth; }
  int Height() const { return m_iHeight; }
  const TColor* Pixels() const { return m_pixels.data(); }
  const TColor* ScanLine(int y) const { return m_pixels.data() + Index(0, y); }
  TColor Pixel(int x, int y) const { return m_pixels[Index(x, y)]; }

private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_iWidth) +
           static_cast<std::size_t>(x);
  }
  // Brush operations make the brush colour the background of dotted lines.
  void UseBrush() { m_cBack = Brush.Color; }
  // Columns l .. r - 1 and rows t .. b - 1 in colour c, clipped.
  void Fill(long long l, long long t, long long r, long long b, TColor c);

  int m_iWidth;
  int m_iHeight;
  std::vector<TColor> m_pixels;
  int m_iPenX = 0;
  int m_iPenY = 0;
  TColor m_cBack = clWhite;
};

}  // namespace raster
