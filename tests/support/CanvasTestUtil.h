// Rasters as text for the canvas and plot tests: one string per row, one
// character per pixel.
#pragma once

#include <string>
#include <vector>

#include "raster/Canvas.h"

constexpr raster::TColor kRed = 0x0000FF;

inline char PixelChar(raster::TColor c) {
  switch (c) {
    case raster::clWhite: return '.';
    case raster::clBlack: return '#';
    case raster::clSilver: return 'o';
    case kRed: return 'r';
    default: return '?';
  }
}

// Rows t .. b - 1, columns l .. r - 1 of the raster.
inline std::vector<std::string> Art(const raster::TCanvas& c, int l, int t, int r, int b) {
  std::vector<std::string> rows;
  for (int y = t; y < b; ++y) {
    std::string row;
    for (int x = l; x < r; ++x) row += PixelChar(c.Pixel(x, y));
    rows.push_back(row);
  }
  return rows;
}

inline std::vector<std::string> Art(const raster::TCanvas& c) {
  return Art(c, 0, 0, c.Width(), c.Height());
}

using Rows = std::vector<std::string>;
