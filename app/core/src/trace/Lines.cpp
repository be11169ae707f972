// Long lines, found from sampled columns (for horizontal lines) and sampled
// rows (for vertical ones).
#include "trace/Lines.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace trace {

namespace {

constexpr int kReach = 2;         // a wobbling line: ink within this many pixels
constexpr double kCover = 0.5;    // of the samples, for a line
constexpr float kStrong = 0.6f;   // of the darkest strokes' contrast: a frame line
constexpr float kBorder = 2 * kInkContrast;  // a border's contrast with the paper

// Pieces of a row looked at whole, and how near the paper a piece of one
// colour must be for no pixel of it to be ink.
constexpr int kPiece = 32;
constexpr float kPaperOnly = 0.75f * kInkContrast;

float Contrast2(std::uint32_t pixel, const Rgb& paper) {
  const Rgb p = ToRgb(pixel);
  return (p.r - paper.r) * (p.r - paper.r) + (p.g - paper.g) * (p.g - paper.g) +
         (p.b - paper.b) * (p.b - paper.b);
}

// The sRGB distance of a pixel from the paper; 0 when it is no ink.
float Contrast(std::uint32_t pixel, const Rgb& paper) {
  const float d2 = Contrast2(pixel, paper);
  return d2 > kInkContrast * kInkContrast ? std::sqrt(d2) : 0.0f;
}

// ink[i * nAcross + j]: contrast of sample j on line i (0: paper). Returns the
// bands of lines i whose ink, spread kReach lines both ways, covers kCover of
// the samples, and marks their lines in on.
std::vector<Band> FindBands(const std::vector<float>& ink, int nLines, int nAcross,
                            const std::vector<int>& across, std::vector<std::uint8_t>& on) {
  std::vector<Band> bands;
  on.assign(static_cast<std::size_t>(nLines), 0);
  auto at = [&](int i, int j) {
    return ink[static_cast<std::size_t>(i) * static_cast<std::size_t>(nAcross) + static_cast<std::size_t>(j)];
  };
  // Which samples of each line are ink, 64 to a word.
  const std::size_t nWords = static_cast<std::size_t>(nAcross + 63) / 64;
  std::vector<std::uint64_t> bits(static_cast<std::size_t>(nLines) * nWords, 0);
  for (int i = 0; i < nLines; ++i)
    for (int j = 0; j < nAcross; ++j)
      if (at(i, j) > 0) bits[static_cast<std::size_t>(i) * nWords + static_cast<std::size_t>(j) / 64] |= std::uint64_t{1} << (j % 64);
  std::vector<int> covered(static_cast<std::size_t>(nLines), 0);
  for (int i = 0; i < nLines; ++i) {
    for (std::size_t w = 0; w < nWords; ++w) {
      std::uint64_t any = 0;
      for (int k = std::max(0, i - kReach); k <= std::min(nLines - 1, i + kReach); ++k)
        any |= bits[static_cast<std::size_t>(k) * nWords + w];
      covered[static_cast<std::size_t>(i)] += std::popcount(any);
    }
  }
  for (int i = 0; i < nLines;) {
    if (covered[static_cast<std::size_t>(i)] < kCover * nAcross) {
      ++i;
      continue;
    }
    Band band{i, i, 0, 0, 0};
    while (band.last + 1 < nLines &&
           covered[static_cast<std::size_t>(band.last + 1)] >= kCover * nAcross)
      ++band.last;
    int jFirst = nAcross, jLast = -1;
    for (int k = band.first; k <= band.last; ++k) {
      // The line's own row: the one of most ink, its fringe rows have less.
      double sum = 0;
      int n = 0;
      for (int j = 0; j < nAcross; ++j)
        if (at(k, j) > 0) {
          sum += at(k, j), ++n;
          jFirst = std::min(jFirst, j), jLast = std::max(jLast, j);
        }
      if (n >= kCover * nAcross) band.strength = std::max(band.strength, static_cast<float>(sum / n));
    }
    band.from = jLast >= 0 ? across[static_cast<std::size_t>(jFirst)] : 0;
    band.to = jLast >= 0 ? across[static_cast<std::size_t>(jLast)] : 0;
    for (int k = band.first; k <= band.last; ++k) on[static_cast<std::size_t>(k)] = 1;
    bands.push_back(band);
    i = band.last + 1;
  }
  return bands;
}


// The strong thin bands that meet a strong thin band of the other direction.
std::vector<Band> FrameLines(const std::vector<Band>& bands, const std::vector<Band>& others,
                             float minStrength, int reach, int thickest) {
  auto strong = [&](const Band& b) {
    return b.strength >= minStrength && b.last - b.first + 1 <= thickest;
  };
  std::vector<Band> frame;
  for (const Band& b : bands) {
    if (!strong(b)) continue;
    for (const Band& o : others)
      if (strong(o) && o.first - reach <= b.to && o.last + reach >= b.from &&
          b.first - reach <= o.to && b.last + reach >= o.from) {
        frame.push_back(b);
        break;
      }
  }
  return frame;
}

// The 90th percentile of the contrasts of ink off the lines, in the rows'
// samples at the given columns.
float InkContrast(const std::vector<float>& ink, const std::vector<int>& columns, const Lines& lines) {
  std::vector<float> c;
  const std::size_t nAcross = columns.size();
  for (std::size_t i = 0; i < lines.onRow.size(); ++i)
    if (!lines.onRow[i])
      for (std::size_t j = 0; j < nAcross; ++j)
        if (const float v = ink[i * nAcross + j];
            v > 0 && !lines.onColumn[static_cast<std::size_t>(columns[j])])
          c.push_back(v);
  if (c.empty()) return 0.0f;
  const auto at = c.begin() + static_cast<std::ptrdiff_t>(c.size() * 9 / 10);
  std::nth_element(c.begin(), at, c.end());
  return *at;
}

// Rows (bRows) or columns at both ends whose median contrast with the paper
// is a border's: the first and one past the last line inside them.
std::pair<int, int> Borders(const Samples& samples, const Rgb& paper, bool bRows) {
  const int n = bRows ? samples.Height() : samples.Width();
  const std::size_t across = bRows ? samples.Columns().size() : samples.Rows().size();
  std::vector<float> c(across);
  auto border = [&](int i) {
    if (across == 0) return false;
    for (std::size_t j = 0; j < across; ++j)
      c[j] = Contrast(bRows ? samples.Down(i)[j] : samples.Across(j)[i], paper);
    std::nth_element(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(c.size() / 2), c.end());
    return c[c.size() / 2] > kBorder;
  };
  int lo = 0, hi = n;
  while (lo < n / 4 && border(lo)) ++lo;
  while (hi > n - n / 4 && border(hi - 1)) --hi;
  return {lo, hi};
}

}  // namespace

Lines FindLines(const Samples& samples, const Background& paper) {
  const int width = samples.Width(), height = samples.Height();
  const std::vector<int>& columns = samples.Columns();
  const std::vector<int>& rows = samples.Rows();
  const int nColumns = static_cast<int>(columns.size()), nRows = static_cast<int>(rows.size());
  Lines lines;

  // Horizontal lines: every row, at the sampled columns.
  std::vector<float> ink(static_cast<std::size_t>(height) * static_cast<std::size_t>(nColumns), 0.0f);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = samples.Down(y);
    const Background::RowPaper line(paper, y);
    for (int j = 0; j < nColumns; ++j)
      ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(nColumns) + static_cast<std::size_t>(j)] =
          Contrast(row[j], line.At(columns[static_cast<std::size_t>(j)]));
  }
  lines.horizontal = FindBands(ink, height, nColumns, columns, lines.onRow);

  // Vertical lines: every column, at the sampled rows.
  std::vector<float> down(static_cast<std::size_t>(width) * static_cast<std::size_t>(nRows), 0.0f);
  for (int i = 0; i < nRows; ++i) {
    const std::uint32_t* row = samples.Across(static_cast<std::size_t>(i));
    const Background::RowPaper line(paper, rows[static_cast<std::size_t>(i)]);
    for (int x0 = 0; x0 < width; x0 += kPiece) {
      const int x1 = std::min(width, x0 + kPiece);
      // A piece of one colour well within the ink contrast of the paper at
      // its middle is paper all along (the paper changes slowly).
      if (std::all_of(row + x0, row + x1, [&](std::uint32_t p) { return p == row[x0]; }) &&
          Contrast2(row[x0], line.At((x0 + x1) / 2)) < kPaperOnly * kPaperOnly)
        continue;
      for (int x = x0; x < x1; ++x)
        down[static_cast<std::size_t>(x) * static_cast<std::size_t>(nRows) + static_cast<std::size_t>(i)] =
            Contrast(row[x], line.At(x));
    }
  }
  lines.vertical = FindBands(down, width, nRows, rows, lines.onColumn);
  lines.inkContrast = InkContrast(ink, columns, lines);
  const auto [x0, x1] = Borders(samples, paper.Typical(), false);
  const auto [y0, y1] = Borders(samples, paper.Typical(), true);
  lines.inside = {x0, y0, x1 - x0, y1 - y0};
  return lines;
}

Rect PlotArea(const Lines& lines, int width, int height) {
  const float minStrength = kStrong * lines.inkContrast;
  const int reach = std::max(width, height) / 20 + kReach;
  // Frames are drawn thin and straight; a band as thick as a marker stroke
  // is a flat stretch of the curve.
  const int thickest = std::min(width, height) / 50 + 2 * kReach + 1;
  const std::vector<Band> across =
      FrameLines(lines.horizontal, lines.vertical, minStrength, reach, thickest);
  const std::vector<Band> down =
      FrameLines(lines.vertical, lines.horizontal, minStrength, reach, thickest);
  const int x0 = lines.inside.x, x1 = x0 + lines.inside.width;
  const int y0 = lines.inside.y, y1 = y0 + lines.inside.height;
  if (across.empty() || down.empty()) return {x0, y0, x1 - x0, y1 - y0};

  // The bands come in order: the outermost of each half, inside the borders.
  int left = x0, right = x1, top = y0, bottom = y1;
  for (const Band& b : down) {
    if (b.last < width / 2 && b.first >= x0 && left == x0) left = b.last + 1;
    if (b.first >= width / 2 && b.last < x1) right = b.first;
  }
  for (const Band& b : across) {
    if (b.last < height / 2 && b.first >= y0 && top == y0) top = b.last + 1;
    if (b.first >= height / 2 && b.last < y1) bottom = b.first;
  }
  if (right - left < 2 || bottom - top < 2) return {x0, y0, x1 - x0, y1 - y0};
  return {left, top, right - left, bottom - top};
}

}  // namespace trace
