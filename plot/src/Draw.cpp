// Plot rendering: an index range of a Block drawn as a graph into an image
// control, with a label band above and below the plot area.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "block/Block.h"
#include "block/FindMaxMin.h"
#include "raster/Canvas.h"
#include "raster/FormatFloat.h"
#include "raster/Image.h"

namespace blk {

namespace {

// Positions are clamped this far outside any raster: strokes towards them
// keep their direction, and the pixel arithmetic cannot overflow an int.
constexpr double kFar = 1 << 30;

// trunc(v) as a pixel position (truncated toward zero); false when v is NaN.
bool ToPixel(double v, int& iPixel) {
  if (std::isnan(v)) return false;
  iPixel = static_cast<int>(std::clamp(v, -kFar, kFar));
  return true;
}

// The vertical scale: value to canvas row.
struct RowMap {
  double dTop;
  float fYs;
  int h;
  // trunc((top - v) * ys + h); false for a sample that is not finite or has
  // no finite row.
  bool Row(double v, int& y) const {
    return std::isfinite(v) && ToPixel((dTop - v) * fYs + h, y);
  }
};

float VerticalFactor(int H, int h, double dTop, double dBottom) {
  return static_cast<float>((H - 2.0 * h) / (dTop - dBottom));
}

void DrawGrid(raster::TCanvas& c, int W, int H, int h, int iDivX, int iDivY) {
  for (int i = 1; i < iDivY; ++i) {
    const int y = h + static_cast<int>((H - 2.0 * h) / iDivY * i + 0.5);
    c.MoveTo(0, y);
    c.LineTo(W, y);
  }
  for (int j = 1; j < iDivX; ++j) {
    const int x = static_cast<int>(static_cast<double>(W) / iDivX * j + 0.5);
    c.MoveTo(x, h);
    c.LineTo(x, H - h);
  }
}

// Extremes of the finite samples of p[iKd..iKf]; false when there are none.
bool FiniteMaxMin(const double* p, int iKd, int iKf, MaxMin& r) {
  bool bAny = false;
  for (int k = iKd; k <= iKf; ++k) {
    if (!std::isfinite(p[k])) continue;
    if (!bAny || p[k] > r.dMax) r.dMax = p[k];
    if (!bAny || p[k] < r.dMin) r.dMin = p[k];
    bAny = true;
  }
  return bAny;
}

// A pixel column's sub-range of samples and its extremes as FindMaxMin gives them.
struct Column {
  int iFrom, iTo;
  MaxMin mm;
};

// The sub-ranges of the W columns: column c ends at sample kd + trunc(c / xs + 0.5)
// (at most kf) and shares its first sample with the end of the column before.
std::vector<Column> ScanColumns(const double* p, int kd, int kf, int W, float fXs) {
  std::vector<Column> cols(static_cast<std::size_t>(W));
  int s = kd;
  for (Column& col : cols) {
    const double c = static_cast<double>(&col - cols.data());  // below W: exact
    const double dOffset = std::trunc(c / static_cast<double>(fXs) + 0.5);
    const int e = dOffset >= static_cast<double>(kf - kd) ? kf : kd + static_cast<int>(dOffset);
    col = {s, e, blk::FindMaxMin(p, s, e)};
    s = e;
  }
  return cols;
}

// Folds the extremes of a part into r with the comparisons of one ascending
// scan; false when the part is seeded with a NaN, which one scan would have
// passed over.
bool Fold(const MaxMin& part, MaxMin& r) {
  if (std::isnan(part.dMax) || std::isnan(part.dMin)) return false;
  if (part.dMin < r.dMin) r.dMin = part.dMin;
  if (part.dMax > r.dMax) r.dMax = part.dMax;
  return true;
}

// The extremes of p[kd..kf] put together from the columns (which start at kd)
// and the samples past the last column, so that dense data is read once;
// false where that could differ from FindMaxMin over kd..kf.
bool ExtremesFromColumns(const double* p, const std::vector<Column>& cols, int kf, MaxMin& r) {
  if (cols.empty()) return false;
  r = cols.front().mm;
  for (const Column& col : cols)
    if (!Fold(col.mm, r)) return false;
  return cols.back().iTo == kf || Fold(blk::FindMaxMin(p, cols.back().iTo, kf), r);
}

// One vertical stroke per column from its largest to its smallest sample.
void DrawColumns(raster::TCanvas& c, const double* p, const std::vector<Column>& cols,
                 const RowMap& map) {
  for (std::size_t x = 0; x < cols.size(); ++x) {
    MaxMin mm = cols[x].mm;
    if (!std::isfinite(mm.dMax) || !std::isfinite(mm.dMin)) {
      if (!FiniteMaxMin(p, cols[x].iFrom, cols[x].iTo, mm)) continue;
    }
    int y1, y2;
    if (!map.Row(mm.dMax, y1) || !map.Row(mm.dMin, y2)) continue;
    if (y1 == y2) y2 = y1 + 1;
    c.MoveTo(static_cast<int>(x), y1);
    c.LineTo(static_cast<int>(x), y2);
  }
}

// The samples joined by lines, each with a small circle when they lie far
// apart; a sample that is not finite breaks the line.
void DrawPolyline(raster::TCanvas& c, const double* p, int kd, int kf, float fXs, bool bMarkers,
                  const RowMap& map) {
  bool bJoin = false;
  for (int k = kd; k <= kf; ++k) {
    const int x = static_cast<int>(static_cast<double>(k - kd) * fXs);
    int y;
    if (!map.Row(p[k], y)) {
      bJoin = false;
      continue;
    }
    if (bJoin) {
      c.LineTo(x, y);
    } else {
      c.MoveTo(x, y);
    }
    bJoin = true;
    if (bMarkers) c.Ellipse(x - 2, y - 2, x + 2, y + 2);
  }
}

// The value of a scale end at (5, y); a caller-given scale is written again
// over it with more digits and the units.
void DrawLabel(raster::TCanvas& c, int y, double dValue, bool bCallerGiven, const char (&szUnits)[11]) {
  c.TextOut(5, y, raster::FormatGeneral(dValue, 8));
  if (bCallerGiven) {
    const std::string units(szUnits, strnlen(szUnits, sizeof szUnits));
    c.TextOut(5, y, raster::FormatGeneral(dValue, 15) + units);
  }
}

// The white background, the silver plot area (framed when a grid is asked
// for); returns the height of a label line.
int DrawBackground(raster::TCanvas& c, int W, int H, bool bGrid) {
  c.Brush.Color = raster::clWhite;
  c.FillRect(0, 0, W, H);
  c.Pen.Color = raster::clBlack;
  const int h = c.TextHeight("0") + 4;
  c.Brush.Color = raster::clSilver;
  if (bGrid) {
    c.FrameRect(0, h, W, H - h);
  } else {
    c.FillRect(0, h, W, H - h);
  }
  return h;
}

// The data's own scale: the extremes of the whole Block, taken from the
// scanned columns when they cover exactly the Block's addressable range.
void ScaleFromData(const Block& b, int kd, int kf, const std::vector<Column>& cols,
                   double& dBottom, double& dTop) {
  int iKd = 0, iKf = -1;
  b.CheckRange(iKd, iKf);
  MaxMin mm;
  if (kd != iKd || kf != iKf || !ExtremesFromColumns(b.Data(), cols, kf, mm)) {
    mm = b.FindMaxMin(0, -1);
  }
  dBottom = mm.dMin;
  dTop = mm.dMax;
}

// The zero line when the scale spans zero, then the samples. A scale taken
// from the data is made symmetric about zero first.
// cols: the scanned columns of dense data (bColumns), else the polyline.
void DrawCurve(raster::TCanvas& c, const double* p, int kd, int kf, bool bColumns,
               const std::vector<Column>& cols, int W, int H, int h, bool bCallerGiven,
               double& dBottom, double& dTop) {
  if (dTop == dBottom) return;
  float fYs = VerticalFactor(H, h, dTop, dBottom);
  if (dTop * dBottom < 0) {
    if (!bCallerGiven) {
      dTop = std::max(std::fabs(dTop), std::fabs(dBottom));
      dBottom = -dTop;
      fYs = VerticalFactor(H, h, dTop, dBottom);
    }
    int y0;
    if (ToPixel(dTop * fYs + 0.5, y0)) {
      c.MoveTo(0, h + y0);
      c.LineTo(W, h + y0);
    }
  }
  // An infinite scale, or one so narrow that its factor is not finite,
  // gives no row to any sample.
  if (!std::isfinite(dTop) || !std::isfinite(dBottom) || !std::isfinite(fYs)) return;
  const RowMap map{dTop, fYs, h};
  const float fXs = static_cast<float>(static_cast<double>(W) / (kf - kd));
  if (bColumns) {
    DrawColumns(c, p, cols, map);
  } else {
    DrawPolyline(c, p, kd, kf, fXs, fXs > 3.0f, map);
  }
}

}  // namespace

void Block::Draw(raster::TImage* pImage, double dYMin, double dYMax, int iDivX, int iDivY) const {
  Draw(pImage, 0, -1, dYMin, dYMax, iDivX, iDivY);
}

void Block::Draw(raster::TImage* pImage, int kd, int kf, double dYMin, double dYMax, int iDivX,
                 int iDivY) const {
  BLOCK_ASSERT(m_iSize, "Block.cpp", 640);
  if (kf < 0) kf = m_iSize - 1;
  BLOCK_ASSERT(kd < kf, "Block.cpp", 642);
  // The elements are read directly: the range must lie inside the Block.
  BLOCK_ASSERT_TEXT(kd >= 0 && kf < m_iSize,
                    "kd>=0 && kf<m_iSize (plotted range outside the Block)", "Block.cpp", 643);

  const int W = pImage->Width(), H = pImage->Height();
  raster::TCanvas& c = *pImage->Canvas();
  const int h = DrawBackground(c, W, H, iDivX != 0 || iDivY != 0);

  // Dense data: the columns are scanned first, and serve the scale too when
  // the scale covers the plotted range.
  const bool bColumns = kf - kd + 1 >= W;
  std::vector<Column> cols;
  if (bColumns) {
    const float fXs = static_cast<float>(static_cast<double>(W) / (kf - kd));
    cols = ScanColumns(m_pData.get(), kd, kf, W, fXs);
  }

  const bool bCallerGiven = dYMin != dYMax;
  double dBottom = dYMin, dTop = dYMax;
  if (!bCallerGiven) ScaleFromData(*this, kd, kf, cols, dBottom, dTop);

  c.Pen.Style = raster::psDot;
  DrawGrid(c, W, H, h, iDivX, iDivY);
  c.Pen.Style = raster::psSolid;
  DrawCurve(c, m_pData.get(), kd, kf, bColumns, cols, W, H, h, bCallerGiven, dBottom, dTop);

  c.Brush.Color = raster::clWhite;
  c.FillRect(0, 0, W, h);
  c.FillRect(0, H - h, W, H);
  DrawLabel(c, 2, dTop, bCallerGiven, m_szUnits);
  DrawLabel(c, H - h + 2, dBottom, bCallerGiven, m_szUnits);
}

}  // namespace blk
