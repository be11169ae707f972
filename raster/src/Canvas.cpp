#include "raster/Canvas.h"

#include <algorithm>
#include <cstdlib>

#include "raster/Font.h"

namespace raster {

namespace {
// Twice a step index times a delta of two ints needs more than 64 bits; GCC and
// Clang both have this type, which ISO C++ does not name.
__extension__ typedef __int128 Wide;
}  // namespace

TCanvas::TCanvas(int iWidth, int iHeight)
    : m_iWidth(std::max(iWidth, 0)),
      m_iHeight(std::max(iHeight, 0)),
      m_pixels(static_cast<std::size_t>(m_iWidth) * static_cast<std::size_t>(m_iHeight),
               clWhite) {}

void TCanvas::Fill(long long l, long long t, long long r, long long b, TColor c) {
  l = std::max(l, 0LL);
  t = std::max(t, 0LL);
  r = std::min(r, static_cast<long long>(m_iWidth));
  b = std::min(b, static_cast<long long>(m_iHeight));
  if (l >= r || t >= b) return;
  for (long long y = t; y < b; ++y) {
    TColor* row = m_pixels.data() + Index(0, static_cast<int>(y));
    std::fill(row + l, row + r, c);
  }
}

void TCanvas::FillRect(int l, int t, int r, int b) {
  UseBrush();
  Fill(l, t, r, b, Brush.Color);
}

void TCanvas::FrameRect(int l, int t, int r, int b) {
  UseBrush();
  if (r <= l || b <= t) return;
  const long long r1 = r - 1LL, b1 = b - 1LL;
  Fill(l, t, r, t + 1LL, Brush.Color);
  Fill(l, b1, r, b, Brush.Color);
  Fill(l, t, l + 1LL, b, Brush.Color);
  Fill(r1, t, r, b, Brush.Color);
}

void TCanvas::MoveTo(int x, int y) {
  m_iPenX = x;
  m_iPenY = y;
}

void TCanvas::LineTo(int x, int y) {
  // Step i = 0 .. n - 1 along the longer axis; the shorter one follows the
  // exact line, rounded half up: minor = m0 + sign * floor((2 i d + n) / 2n).
  // Only the steps that land inside the raster along the longer axis are
  // visited, so far-off end points cost nothing.
  const long long x0 = m_iPenX, y0 = m_iPenY;
  MoveTo(x, y);
  const long long dx = x - x0, dy = y - y0;
  const bool bXMajor = std::llabs(dx) >= std::llabs(dy);
  const long long n = bXMajor ? std::llabs(dx) : std::llabs(dy);
  if (n == 0) return;
  const long long a0 = bXMajor ? x0 : y0, b0 = bXMajor ? y0 : x0;
  const long long aStep = (bXMajor ? dx : dy) > 0 ? 1 : -1;
  const long long bDelta = bXMajor ? dy : dx;
  const long long d = std::llabs(bDelta), bStep = bDelta > 0 ? 1 : -1;
  const long long aSize = bXMajor ? m_iWidth : m_iHeight;
  const long long bSize = bXMajor ? m_iHeight : m_iWidth;
  // i with 0 <= a0 + aStep * i < aSize
  long long iFrom = aStep > 0 ? -a0 : a0 - (aSize - 1);
  long long iTo = aStep > 0 ? aSize - 1 - a0 : a0;
  iFrom = std::max(iFrom, 0LL);
  iTo = std::min(iTo, n - 1);
  for (long long i = iFrom; i <= iTo; ++i) {
    const long long a = a0 + aStep * i;
    long long b = b0;
    if (d != 0) {
      const Wide num = static_cast<Wide>(2 * i) * d + n;
      b += bStep * static_cast<long long>(num / (2 * static_cast<Wide>(n)));
    }
    if (b < 0 || b >= bSize) continue;
    const TColor c = (Pen.Style == psDot && i % 2 != 0) ? m_cBack : Pen.Color;
    const int px = static_cast<int>(bXMajor ? a : b), py = static_cast<int>(bXMajor ? b : a);
    m_pixels[Index(px, py)] = c;
  }
}

void TCanvas::Ellipse(int l, int t, int r, int b) {
  UseBrush();
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (r == l || b == t) return;
  // A pixel belongs to the ellipse when its centre lies inside the ellipse
  // that touches the outer edges of the rectangle; it is outline when one of
  // its four neighbours does not belong.
  const double rx = (static_cast<double>(r) - l) / 2, ry = (static_cast<double>(b) - t) / 2;
  const double cx = l + rx, cy = t + ry;
  // x and y stay within one pixel of the raster: exact as doubles.
  const auto inside = [&](long long x, long long y) {
    const double u = (static_cast<double>(x) + 0.5 - cx) / rx,
                 v = (static_cast<double>(y) + 0.5 - cy) / ry;
    return u * u + v * v <= 1.0;
  };
  const long long x0 = std::max<long long>(l, 0), x1 = std::min<long long>(r, m_iWidth);
  const long long y0 = std::max<long long>(t, 0), y1 = std::min<long long>(b, m_iHeight);
  for (long long y = y0; y < y1; ++y) {
    for (long long x = x0; x < x1; ++x) {
      if (!inside(x, y)) continue;
      const bool bEdge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                         !inside(x, y + 1);
      m_pixels[Index(static_cast<int>(x), static_cast<int>(y))] = bEdge ? Pen.Color : Brush.Color;
    }
  }
}

int TCanvas::TextHeight(const std::string&) const { return raster::font::kHeight; }

int TCanvas::TextWidth(const std::string& s) const {
  return static_cast<int>(s.size()) * raster::font::kAdvance;
}

void TCanvas::TextOut(int x, int y, const std::string& s) {
  using namespace raster::font;
  UseBrush();
  const long long left = x, top = y;
  Fill(left, top, left + static_cast<long long>(s.size()) * kAdvance, top + kHeight, Brush.Color);
  for (std::size_t k = 0; k < s.size(); ++k) {
    const std::uint8_t* glyph = Glyph(s[k]);
    const long long cellX = left + static_cast<long long>(k) * kAdvance;
    if (cellX >= m_iWidth) break;
    for (int row = 0; row < kHeight; ++row) {
      const long long py = top + row;
      if (py < 0 || py >= m_iHeight) continue;
      for (int col = 0; col < kInk; ++col) {
        const long long px = cellX + col;
        if (px < 0 || px >= m_iWidth || !(glyph[row] & (1u << (kInk - 1 - col)))) continue;
        m_pixels[Index(static_cast<int>(px), static_cast<int>(py))] = clBlack;
      }
    }
  }
}

}  // namespace raster
