// The paper's colour: per tile from a band of its lighter (darker) pixels.
#include "trace/Background.h"

#include <algorithm>
#include <cmath>

namespace trace {

namespace {

// Pixels a tile's estimate looks at: every kStride-th of every kStride-th row,
// at most kTileSamples of each.
constexpr int kStride = 3;
constexpr int kTileSamples = 24;

// The samples across a row (column) for its correction, and the rows
// (columns) each way over which corrections are smoothed.
constexpr std::size_t kCorrectionSamples = 100;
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
  const std::size_t n = pixels.size();
  const std::size_t i0 = static_cast<std::size_t>(from * static_cast<double>(n));
  const std::size_t i1 = std::max(i0 + 1, static_cast<std::size_t>(to * static_cast<double>(n)));
  auto key = [](std::uint32_t a, std::uint32_t b) { return Key(a) < Key(b); };
  const auto begin = pixels.begin() + static_cast<std::ptrdiff_t>(i0);
  std::nth_element(pixels.begin(), begin, pixels.end(), key);
  if (i1 < n) std::nth_element(begin, pixels.begin() + static_cast<std::ptrdiff_t>(i1), pixels.end(), key);
  double r = 0, g = 0, b = 0;
  for (std::size_t i = i0; i < i1 && i < n; ++i) {
    const Rgb c = ToRgb(pixels[i]);
    r += c.r, g += c.g, b += c.b;
  }
  const double k = static_cast<double>(std::min(i1, n) - i0);
  return {static_cast<float>(r / k), static_cast<float>(g / k), static_cast<float>(b / k)};
}

}  // namespace

Background::Background(const Samples& samples) {
  const int width = samples.Width(), height = samples.Height();
  // Tiles nearly twice as wide as a marker stroke, some ten across.
  m_iTile = std::clamp(std::min(width, height) / 10, 64, 256);
  m_nX = std::max(1, (width + m_iTile - 1) / m_iTile);
  m_nY = std::max(1, (height + m_iTile - 1) / m_iTile);
  const std::vector<int>& rows = samples.Rows();

  std::vector<std::uint32_t> all;
  for (std::size_t i = 0; i < rows.size(); i += 4)
    for (int x = 0; x < width; x += kStride * 4) all.push_back(samples.Across(i)[x]);
  if (!all.empty()) {
    std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(all.size() / 2),
                     all.end(), [](std::uint32_t a, std::uint32_t b) { return Key(a) < Key(b); });
    m_bDark = Key(all[all.size() / 2]) < 3 * 110;
  }

  // Each tile from the sampled rows through it.
  m_tiles.resize(static_cast<std::size_t>(m_nX) * static_cast<std::size_t>(m_nY));
  std::vector<std::vector<std::uint32_t>> pixels(static_cast<std::size_t>(m_nX));
  const int stride = std::max(kStride, m_iTile / kTileSamples);
  std::size_t i = 0;
  for (int ty = 0; ty < m_nY; ++ty) {
    for (auto& p : pixels) p.clear();
    for (; i < rows.size() && rows[i] < (ty + 1) * m_iTile; ++i)
      for (int x = 0; x < width; x += stride)
        pixels[static_cast<std::size_t>(x / m_iTile)].push_back(samples.Across(i)[x]);
    for (int tx = 0; tx < m_nX; ++tx) {
      std::vector<std::uint32_t>& p = pixels[static_cast<std::size_t>(tx)];
      Rgb& tile = m_tiles[static_cast<std::size_t>(ty * m_nX + tx)];
      if (!p.empty()) tile = m_bDark ? Band(p, 0.03, 0.2) : Band(p, 0.8, 0.97);
      else if (ty > 0) tile = m_tiles[static_cast<std::size_t>((ty - 1) * m_nX + tx)];
    }
  }
  std::vector<Rgb> sorted(m_tiles);
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                   sorted.end(), [](const Rgb& a, const Rgb& b) {
                     return a.r + a.g + a.b < b.r + b.g + b.b;
                   });
  m_typical = sorted[sorted.size() / 2];
  const float inv = 1.0f / static_cast<float>(m_iTile);
  m_ix.resize(static_cast<std::size_t>(width));
  m_tx.resize(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x)
    Locate((static_cast<float>(x) + 0.5f) * inv - 0.5f, m_nX, m_ix[static_cast<std::size_t>(x)],
           m_tx[static_cast<std::size_t>(x)]);
  m_rows.assign(static_cast<std::size_t>(height), Rgb{1.0f, 1.0f, 1.0f});
  m_columns.assign(static_cast<std::size_t>(width), Rgb{1.0f, 1.0f, 1.0f});
  m_rows = Correction(samples, true);
  m_columns = Correction(samples, false);
}

std::vector<Rgb> Background::Correction(const Samples& samples, bool bRows) const {
  const int n = bRows ? samples.Height() : samples.Width();
  // The light of each line against the tiles', from its lighter (darker)
  // pixels, those of paper even where a wide stroke runs along the line.
  // Light multiplies: a shadow darkens bright and dim paper alike.
  std::vector<Rgb> median(static_cast<std::size_t>(n), Rgb{1.0f, 1.0f, 1.0f});
  auto light = [](const Rgb& p, const Rgb& q) {
    return Rgb{(p.r + 1) / (q.r + 1), (p.g + 1) / (q.g + 1), (p.b + 1) / (q.b + 1)};
  };
  // Rows from the sampled columns, columns from the sampled rows: d[i *
  // nSamples ...] for line i.
  const std::vector<int>& all = bRows ? samples.Columns() : samples.Rows();
  const std::size_t step = all.size() / kCorrectionSamples + 1;
  std::vector<int> at, index;  // the positions used, and their indices among the samples
  for (std::size_t j = step / 2; j < all.size(); j += step) at.push_back(all[j]), index.push_back(static_cast<int>(j));
  const std::size_t nSamples = at.size();
  std::vector<Rgb> d(static_cast<std::size_t>(n) * nSamples);
  if (bRows) {
    for (int y = 0; y < n; ++y) {
      const RowPaper paper(*this, y);
      const std::uint32_t* down = samples.Down(y);
      for (std::size_t j = 0; j < nSamples; ++j)
        d[static_cast<std::size_t>(y) * nSamples + j] =
            light(ToRgb(down[index[j]]), paper.At(at[j]));
    }
  } else {
    for (std::size_t j = 0; j < nSamples; ++j) {
      const RowPaper paper(*this, at[j]);
      const std::uint32_t* row = samples.Across(static_cast<std::size_t>(index[j]));
      for (int x = 0; x < n; ++x)
        d[static_cast<std::size_t>(x) * nSamples + j] = light(ToRgb(row[x]), paper.At(x));
    }
  }
  for (int i = 0; i < n && nSamples > 0; ++i) {
    const auto first = d.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(i) * nSamples);
    const auto mid = first + static_cast<std::ptrdiff_t>(
                                 static_cast<double>(nSamples - 1) * (m_bDark ? 0.1 : 0.9));
    std::nth_element(first, mid, first + static_cast<std::ptrdiff_t>(nSamples),
                     [](const Rgb& a, const Rgb& b) { return a.r + a.g + a.b < b.r + b.g + b.b; });
    median[static_cast<std::size_t>(i)] = *mid;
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

Background::RowPaper::RowPaper(const Background& paper, int y)
    : m_paper(paper), m_tiles(static_cast<std::size_t>(paper.m_nX) + 1), m_light(paper.m_rows[static_cast<std::size_t>(y)]) {
  int iy;
  float ty;
  Locate((static_cast<float>(y) + 0.5f) / static_cast<float>(paper.m_iTile) - 0.5f, paper.m_nY, iy, ty);
  const int iy1 = std::min(iy + 1, paper.m_nY - 1);
  for (int i = 0; i < paper.m_nX; ++i) {
    const Rgb a = paper.m_tiles[static_cast<std::size_t>(iy * paper.m_nX + i)];
    const Rgb c = paper.m_tiles[static_cast<std::size_t>(iy1 * paper.m_nX + i)];
    m_tiles[static_cast<std::size_t>(i)] = {a.r + (c.r - a.r) * ty, a.g + (c.g - a.g) * ty,
                                            a.b + (c.b - a.b) * ty};
  }
  m_tiles.back() = m_tiles[static_cast<std::size_t>(paper.m_nX - 1)];
}

}  // namespace trace
