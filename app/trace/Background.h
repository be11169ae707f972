// The paper's colour around every pixel: light or dark, and uneven where the
// light was (a scanner lid's shadow, a photo's vignette). Estimated per tile
// from the lighter (on dark paper: the darker) part of its pixels, so that
// strokes up to half a tile thick do not count as paper, and blended
// bilinearly between tile centres. Shadows too steep for the tiles (a lid's
// shadow fading within a few rows of the edge) are followed row by row and
// column by column: the light of a row's paper against the tiles', smoothed
// over some rows so that lines across the picture stay ink.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Picture.h"

namespace trace {

struct Rgb {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
};

inline Rgb ToRgb(std::uint32_t colour) {
  return {static_cast<float>(colour & 0xFF), static_cast<float>((colour >> 8) & 0xFF),
          static_cast<float>((colour >> 16) & 0xFF)};
}

class Background {
public:
  explicit Background(const platform::TBitmap& bitmap);

  bool IsDark() const { return m_bDark; }
  // The paper at pixel (x, y).
  Rgb At(int x, int y) const;
  // The paper along row y, columns x0 .. x1 - 1, into out[0 .. x1 - x0 - 1].
  void Row(int y, int x0, int x1, Rgb* out) const;
  // The paper of the whole picture: the median of the tiles'.
  Rgb Typical() const { return m_typical; }

private:
  // The tiles' paper without the corrections of rows and columns.
  Rgb Tiled(int x, int y) const;
  // The light of each row (column) against the paper so far, per channel.
  std::vector<Rgb> Correction(const platform::TBitmap& bitmap, bool bRows) const;

  // Fractional tile coordinate of a pixel coordinate, clamped to the tiles.
  static void Locate(float at, int n, int& i, float& t);

  int m_iTile = 1;
  int m_nX = 1;
  int m_nY = 1;
  bool m_bDark = false;
  Rgb m_typical;
  std::vector<Rgb> m_tiles;  // row-major, m_nX per row
  std::vector<Rgb> m_rows;   // the light of each row: times the tiles' paper
  std::vector<Rgb> m_columns;
};

}  // namespace trace
