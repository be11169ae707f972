// Long lines, found from sampled columns (for horizontal lines) and sampled
// rows (for vertical ones).
#include "app/trace/Lines.h"

#include <algorithm>
#include <cmath>

namespace trace {

namespace {

constexpr int kSamples = 600;     // sampled columns (rows) across the picture
constexpr int kReach = 2;         // a wobbling line: ink within this many pixels
constexpr double kCover = 0.5;    // of the samples, for a line
constexpr int kMaxFrameLines = 3; // more strong lines in one direction: a grid

float Contrast(std::uint32_t pixel, const Rgb& paper) {
  const Rgb p = ToRgb(pixel);
  return std::sqrt((p.r - paper.r) * (p.r - paper.r) + (p.g - paper.g) * (p.g - paper.g) +
                   (p.b - paper.b) * (p.b - paper.b));
}

// ink[i * nAcross + j]: contrast of sample j on line i (0: paper). Returns the
// bands of lines i whose ink, spread kReach lines both ways, covers kCover of
// the samples, and marks their lines in on.
std::vector<Band> FindBands(const std::vector<float>& ink, int nLines, int nAcross,
                            const std::vector<int>& across, std::vector<std::uint8_t>& on) {
  std::vector<Band> bands;
  on.assign(static_cast<std::size_t>(nLines), 0);
  auto at = [&](int i, int j) { return ink[static_cast<std::size_t>(i) * nAcross + j]; };
  std::vector<int> covered(static_cast<std::size_t>(nLines), 0);
  for (int i = 0; i < nLines; ++i) {
    int n = 0;
    for (int j = 0; j < nAcross; ++j)
      for (int k = std::max(0, i - kReach); k <= std::min(nLines - 1, i + kReach); ++k)
        if (at(k, j) > 0) {
          ++n;
          break;
        }
    covered[static_cast<std::size_t>(i)] = n;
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
    double sum = 0;
    int n = 0, jFirst = nAcross, jLast = -1;
    for (int k = band.first; k <= band.last; ++k)
      for (int j = 0; j < nAcross; ++j)
        if (at(k, j) > 0) {
          sum += at(k, j), ++n;
          jFirst = std::min(jFirst, j), jLast = std::max(jLast, j);
        }
    band.strength = n > 0 ? static_cast<float>(sum / n) : 0.0f;
    band.from = jLast >= 0 ? across[static_cast<std::size_t>(jFirst)] : 0;
    band.to = jLast >= 0 ? across[static_cast<std::size_t>(jLast)] : 0;
    for (int k = band.first; k <= band.last; ++k) on[static_cast<std::size_t>(k)] = 1;
    bands.push_back(band);
    i = band.last + 1;
  }
  return bands;
}

std::vector<int> Spread(int n) {
  const int step = std::max(1, n / kSamples);
  std::vector<int> at;
  for (int i = step / 2; i < n; i += step) at.push_back(i);
  return at;
}

// The strong bands that meet a strong band of the other direction.
std::vector<Band> FrameLines(const std::vector<Band>& bands, const std::vector<Band>& others,
                             float minStrength, int reach) {
  auto strong = [&](const Band& b) { return b.strength >= minStrength; };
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
  if (frame.size() > static_cast<std::size_t>(kMaxFrameLines)) frame.clear();
  return frame;
}

}  // namespace

Lines FindLines(const platform::TBitmap& bitmap, const Background& paper) {
  const int width = bitmap.Width(), height = bitmap.Height();
  const std::vector<int> columns = Spread(width), rows = Spread(height);
  const int nColumns = static_cast<int>(columns.size()), nRows = static_cast<int>(rows.size());
  Lines lines;

  // Horizontal lines: every row, at the sampled columns.
  std::vector<float> ink(static_cast<std::size_t>(height) * nColumns, 0.0f);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = bitmap.ScanLine(y);
    for (int j = 0; j < nColumns; ++j) {
      const int x = columns[static_cast<std::size_t>(j)];
      const float c = Contrast(row[x], paper.At(x, y));
      if (c > kInkContrast) ink[static_cast<std::size_t>(y) * nColumns + j] = c;
    }
  }
  lines.horizontal = FindBands(ink, height, nColumns, columns, lines.onRow);

  // Vertical lines: every column, at the sampled rows.
  ink.assign(static_cast<std::size_t>(width) * nRows, 0.0f);
  std::vector<Rgb> line(static_cast<std::size_t>(width));
  for (int i = 0; i < nRows; ++i) {
    const int y = rows[static_cast<std::size_t>(i)];
    const std::uint32_t* row = bitmap.ScanLine(y);
    paper.Row(y, 0, width, line.data());
    for (int x = 0; x < width; ++x) {
      const float c = Contrast(row[x], line[static_cast<std::size_t>(x)]);
      if (c > kInkContrast) ink[static_cast<std::size_t>(x) * nRows + i] = c;
    }
  }
  lines.vertical = FindBands(ink, width, nRows, rows, lines.onColumn);
  return lines;
}

Rect PlotArea(const Lines& lines, int width, int height) {
  float strongest = 0.0f;
  for (const auto* bands : {&lines.horizontal, &lines.vertical})
    for (const Band& b : *bands) strongest = std::max(strongest, b.strength);
  const float minStrength = 0.6f * strongest;
  const int reach = std::max(width, height) / 20 + kReach;
  const std::vector<Band> across = FrameLines(lines.horizontal, lines.vertical, minStrength, reach);
  const std::vector<Band> down = FrameLines(lines.vertical, lines.horizontal, minStrength, reach);
  if (across.empty() || down.empty()) return {0, 0, width, height};

  int left = 0, right = width, top = 0, bottom = height;
  for (const Band& b : down) {
    if (b.last < width / 2) left = std::max(left, b.last + 1);
    if (b.first >= width / 2) right = std::min(right, b.first);
  }
  for (const Band& b : across) {
    if (b.last < height / 2) top = std::max(top, b.last + 1);
    if (b.first >= height / 2) bottom = std::min(bottom, b.first);
  }
  if (right - left < 2 || bottom - top < 2) return {0, 0, width, height};
  return {left, top, right - left, bottom - top};
}

}  // namespace trace
