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

#include "trace/Samples.h"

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
  explicit Background(const Samples& samples);

  // The paper of one row, pixel by pixel.
  class RowPaper {
  public:
    RowPaper(const Background& paper, int y);
    Rgb At(int x) const {
      const std::size_t i = static_cast<std::size_t>(m_paper.m_ix[static_cast<std::size_t>(x)]);
      const float t = m_paper.m_tx[static_cast<std::size_t>(x)];
      const Rgb& a = m_tiles[i];
      const Rgb& b = m_tiles[i + 1];
      const Rgb& c = m_paper.m_columns[static_cast<std::size_t>(x)];
      return {(a.r + (b.r - a.r) * t + 1) * m_light.r * c.r - 1,
              (a.g + (b.g - a.g) * t + 1) * m_light.g * c.g - 1,
              (a.b + (b.b - a.b) * t + 1) * m_light.b * c.b - 1};
    }

  private:
    const Background& m_paper;
    std::vector<Rgb> m_tiles;  // at every tile centre along the row, one more at the end
    Rgb m_light;
  };
  // The paper of the whole picture: the median of the tiles'.
  Rgb Typical() const { return m_typical; }

private:
  // The light of each row (column) against the paper so far, per channel.
  std::vector<Rgb> Correction(const Samples& samples, bool bRows) const;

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
  std::vector<int> m_ix;    // each column's tile to the left, and its share
  std::vector<float> m_tx;  // of the next tile
};

}  // namespace trace
