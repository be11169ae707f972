// The paper's colour: per tile from a band of its lighter (darker) pixels.
#include "app/trace/Background.h"

#include <algorithm>
#include <cmath>

namespace trace {

namespace {

// Pixels a tile's estimate looks at: every kStride-th of every kStride-th row.
constexpr int kStride = 3;

// Samples across a row (column) for its correction, and the rows (columns)
// each way over which corrections are smoothed.
constexpr int kCorrectionSamples = 300;
constexpr int kWindow = 4;

float Median(std::vector<float>& v) {
  if (v.empty()) return 0.0f;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

int Key(std::uint32_t c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF); }

// The mean colour of the pixels between two fractions of the sorted keys:
// robust to noise, and to strokes covering most of the tile.
Rgb Band(std::vector<std::uint32_t>& pixels, double from, double to) {
  std::sort(pixels.begin(), pixels.end(), [](std::uint32_t a, std::uint32_t b) {
    return Key(a) < Key(b);
  });
  const std::size_t n = pixels.size();
  const std::size_t i0 = static_cast<std::size_t>(from * static_cast<double>(n));
  const std::size_t i1 = std::max(i0 + 1, static_cast<std::size_t>(to * static_cast<double>(n)));
  double r = 0, g = 0, b = 0;
  for (std::size_t i = i0; i < i1 && i < n; ++i) {
    const Rgb c = ToRgb(pixels[i]);
    r += c.r, g += c.g, b += c.b;
  }
  const double k = static_cast<double>(std::min(i1, n) - i0);
  return {static_cast<float>(r / k), static_cast<float>(g / k), static_cast<float>(b / k)};
}

}  // namespace

Background::Background(const platform::TBitmap& bitmap) {
  const int width = bitmap.Width(), height = bitmap.Height();
  // Tiles nearly twice as wide as a marker stroke, some ten across.
  m_iTile = std::clamp(std::min(width, height) / 10, 64, 256);
  m_nX = std::max(1, (width + m_iTile - 1) / m_iTile);
  m_nY = std::max(1, (height + m_iTile - 1) / m_iTile);

  std::vector<std::uint32_t> all;
  for (int y = 0; y < height; y += kStride * 4)
    for (int x = 0; x < width; x += kStride * 4) all.push_back(bitmap.Pixel(x, y));
  if (!all.empty()) {
    std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(all.size() / 2),
                     all.end(), [](std::uint32_t a, std::uint32_t b) { return Key(a) < Key(b); });
    m_bDark = Key(all[all.size() / 2]) < 3 * 110;
  }

  m_tiles.resize(static_cast<std::size_t>(m_nX) * static_cast<std::size_t>(m_nY));
  std::vector<std::uint32_t> pixels;
  for (int ty = 0; ty < m_nY; ++ty)
    for (int tx = 0; tx < m_nX; ++tx) {
      pixels.clear();
      const int y1 = std::min(height, (ty + 1) * m_iTile), x1 = std::min(width, (tx + 1) * m_iTile);
      for (int y = ty * m_iTile; y < y1; y += kStride)
        for (int x = tx * m_iTile; x < x1; x += kStride) pixels.push_back(bitmap.Pixel(x, y));
      Rgb& tile = m_tiles[static_cast<std::size_t>(ty * m_nX + tx)];
      if (!pixels.empty()) tile = m_bDark ? Band(pixels, 0.03, 0.2) : Band(pixels, 0.8, 0.97);
    }
  std::vector<Rgb> sorted(m_tiles);
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                   sorted.end(), [](const Rgb& a, const Rgb& b) {
                     return a.r + a.g + a.b < b.r + b.g + b.b;
                   });
  m_typical = sorted[sorted.size() / 2];
  m_rows.assign(static_cast<std::size_t>(height), Rgb{1.0f, 1.0f, 1.0f});
  m_columns.assign(static_cast<std::size_t>(width), Rgb{1.0f, 1.0f, 1.0f});
  m_rows = Correction(bitmap, true);
  m_columns = Correction(bitmap, false);
}

std::vector<Rgb> Background::Correction(const platform::TBitmap& bitmap, bool bRows) const {
  const int n = bRows ? bitmap.Height() : bitmap.Width();
  const int across = bRows ? bitmap.Width() : bitmap.Height();
  const int step = std::max(1, across / kCorrectionSamples);
  // The light of each line against the tiles', from its lighter (darker)
  // pixels, those of paper even where a wide stroke runs along the line.
  // Light multiplies: a shadow darkens bright and dim paper alike.
  std::vector<Rgb> median(static_cast<std::size_t>(n), Rgb{1.0f, 1.0f, 1.0f});
  std::vector<Rgb> d;
  for (int i = 0; i < n; ++i) {
    d.clear();
    for (int j = step / 2; j < across; j += step) {
      const int x = bRows ? j : i, y = bRows ? i : j;
      const Rgb p = ToRgb(bitmap.Pixel(x, y)), q = At(x, y);
      d.push_back({(p.r + 1) / (q.r + 1), (p.g + 1) / (q.g + 1), (p.b + 1) / (q.b + 1)});
    }
    if (d.empty()) continue;
    const auto at = d.begin() + static_cast<std::ptrdiff_t>(
                                    static_cast<double>(d.size() - 1) * (m_bDark ? 0.1 : 0.9));
    std::nth_element(d.begin(), at, d.end(),
                     [](const Rgb& a, const Rgb& b) { return a.r + a.g + a.b < b.r + b.g + b.b; });
    median[static_cast<std::size_t>(i)] = *at;
  }
  std::vector<float> r, g, b;
  // Then the median over a window of lines: a line across the picture is a
  // few lines thick, a shadow many.
  std::vector<Rgb> smooth(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    r.clear(), g.clear(), b.clear();
    for (int k = std::max(0, i - kWindow); k <= std::min(n - 1, i + kWindow); ++k) {
      const Rgb& m = median[static_cast<std::size_t>(k)];
      r.push_back(m.r), g.push_back(m.g), b.push_back(m.b);
    }
    smooth[static_cast<std::size_t>(i)] = {Median(r), Median(g), Median(b)};
  }
  return smooth;
}

void Background::Locate(float at, int n, int& i, float& t) {
  const float f = std::clamp(at, 0.0f, static_cast<float>(n - 1));
  i = std::min(static_cast<int>(f), std::max(0, n - 2));
  t = n > 1 ? f - static_cast<float>(i) : 0.0f;
}

Rgb Background::At(int x, int y) const {
  const Rgb t = Tiled(x, y);
  const Rgb& r = m_rows[static_cast<std::size_t>(y)];
  const Rgb& c = m_columns[static_cast<std::size_t>(x)];
  return {(t.r + 1) * r.r * c.r - 1, (t.g + 1) * r.g * c.g - 1, (t.b + 1) * r.b * c.b - 1};
}

Rgb Background::Tiled(int x, int y) const {
  int ix, iy;
  float tx, ty;
  const float inv = 1.0f / static_cast<float>(m_iTile);
  Locate((static_cast<float>(x) + 0.5f) * inv - 0.5f, m_nX, ix, tx);
  Locate((static_cast<float>(y) + 0.5f) * inv - 0.5f, m_nY, iy, ty);
  const int ix1 = std::min(ix + 1, m_nX - 1), iy1 = std::min(iy + 1, m_nY - 1);
  auto tile = [&](int i, int j) { return m_tiles[static_cast<std::size_t>(j * m_nX + i)]; };
  const Rgb a = tile(ix, iy), b = tile(ix1, iy), c = tile(ix, iy1), d = tile(ix1, iy1);
  auto mix = [&](float p, float q, float r, float s) {
    return (p * (1 - tx) + q * tx) * (1 - ty) + (r * (1 - tx) + s * tx) * ty;
  };
  return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b)};
}

void Background::Row(int y, int x0, int x1, Rgb* out) const {
  int iy;
  float ty;
  const float inv = 1.0f / static_cast<float>(m_iTile);
  Locate((static_cast<float>(y) + 0.5f) * inv - 0.5f, m_nY, iy, ty);
  const int iy1 = std::min(iy + 1, m_nY - 1);
  const Rgb row = m_rows[static_cast<std::size_t>(y)];
  // The row's paper at every tile centre, then straight lines between them.
  std::vector<Rgb> column(static_cast<std::size_t>(m_nX));
  for (int i = 0; i < m_nX; ++i) {
    const Rgb a = m_tiles[static_cast<std::size_t>(iy * m_nX + i)];
    const Rgb c = m_tiles[static_cast<std::size_t>(iy1 * m_nX + i)];
    column[static_cast<std::size_t>(i)] = {a.r + (c.r - a.r) * ty, a.g + (c.g - a.g) * ty,
                                           a.b + (c.b - a.b) * ty};
  }
  for (int x = x0; x < x1; ++x) {
    int ix;
    float tx;
    Locate((static_cast<float>(x) + 0.5f) * inv - 0.5f, m_nX, ix, tx);
    const Rgb a = column[static_cast<std::size_t>(ix)];
    const Rgb b = column[static_cast<std::size_t>(std::min(ix + 1, m_nX - 1))];
    const Rgb& c = m_columns[static_cast<std::size_t>(x)];
    out[x - x0] = {(a.r + (b.r - a.r) * tx + 1) * row.r * c.r - 1,
                   (a.g + (b.g - a.g) * tx + 1) * row.g * c.g - 1,
                   (a.b + (b.b - a.b) * tx + 1) * row.b * c.b - 1};
  }
}

}  // namespace trace
