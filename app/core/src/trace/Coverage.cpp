// The three coverage rules and the pen's colour.
#include "trace/Coverage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Luminance.h"

namespace trace {

namespace {

// Coverage below this does not count in a run (as ColumnRuns has it).
constexpr float kFringe = 0.05f;
// A pixel on a long line counts only with this much pen.
constexpr float kOnLine = 0.8f;
// The part of the pen-paper distance a blend may lie off their line, and
// how far beyond the pen it may reach (strokes darker at their core than
// the pen found from many cores).
constexpr float kOffBlend = 0.3f;
constexpr float kBeyond = 1.3f;
// The size of a colour cell when the pens are counted, in CIE76 units.
constexpr double kCell = 8.0;
// The commonest cells that are weighed as the pen's.
constexpr std::size_t kCellsTried = 24;

constexpr int kSegment = ColumnRuns::kSegment;

void MarkQuiet(const float* out, int n, std::uint8_t* quiet) {
  for (int i = 0; i < n; i += kSegment)
    quiet[i / kSegment] = std::all_of(out + i, out + std::min(n, i + kSegment),
                                      [](float c) { return c == 0.0f; });
}

// The smallest and largest red, green and blue of n pixels.
void Extremes(const std::uint32_t* p, int n, std::uint32_t& lo, std::uint32_t& hi) {
  int i = 0;
#if defined(__SSE2__)
  __m128i mn = _mm_set1_epi8(static_cast<char>(0xFF)), mx = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    mn = _mm_min_epu8(mn, v), mx = _mm_max_epu8(mx, v);
  }
  // Fold the four pixels of each register into one.
  mn = _mm_min_epu8(mn, _mm_shuffle_epi32(mn, 0x4E)), mx = _mm_max_epu8(mx, _mm_shuffle_epi32(mx, 0x4E));
  mn = _mm_min_epu8(mn, _mm_shuffle_epi32(mn, 0xB1)), mx = _mm_max_epu8(mx, _mm_shuffle_epi32(mx, 0xB1));
  lo = static_cast<std::uint32_t>(_mm_cvtsi128_si32(mn));
  hi = static_cast<std::uint32_t>(_mm_cvtsi128_si32(mx));
#else
  lo = 0xFFFFFFFF, hi = 0;
#endif
  for (; i < n; ++i)
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t mask = 0xFFu << shift, c = p[i] & mask;
      if (c < (lo & mask)) lo = (lo & ~mask) | c;
      if (c > (hi & mask)) hi = (hi & ~mask) | c;
    }
}

}  // namespace

DarkCoverage::DarkCoverage(double dThreshold) : m_limit(lum::DarkLimit(dThreshold)) {}

void DarkCoverage::Row(const std::uint32_t* row, int, int, int n, float* out,
                       std::uint8_t* quiet) {
  for (int i = 0; i < n; ++i) out[i] = lum::Units(row[i]) < m_limit ? 1.0f : 0.0f;
  MarkQuiet(out, n, quiet);
}

PenCoverage::PenCoverage(std::uint32_t pen, double dTolerance) : m_test(pen, dTolerance) {}

void PenCoverage::Row(const std::uint32_t* row, int, int, int n, float* out,
                      std::uint8_t* quiet) {
  for (int i = 0; i < n; ++i) out[i] = m_test.Within(row[i]) ? 1.0f : 0.0f;
  MarkQuiet(out, n, quiet);
}

BlendCoverage::BlendCoverage(std::uint32_t pen, const Background& paper, const Lines& lines)
    : m_pen(ToRgb(pen)), m_paper(paper), m_lines(lines) {}

float BlendCoverage::Share(const Rgb& p, const Rgb& b, bool bOnLine) const {
  const float er = m_pen.r - b.r, eg = m_pen.g - b.g, eb = m_pen.b - b.b;
  const float dr = p.r - b.r, dg = p.g - b.g, db = p.b - b.b;
  const float e2 = er * er + eg * eg + eb * eb;
  const float dot = dr * er + dg * eg + db * eb;
  // Pen and paper alike (a pen on paper of its own colour): no telling.
  if (e2 < kInkContrast * kInkContrast || dot <= 0.0f) return 0.0f;
  const float share = dot / e2;
  const float off2 = dr * dr + dg * dg + db * db - dot * share;
  if (share > kBeyond || off2 > kOffBlend * kOffBlend * e2) return 0.0f;
  return bOnLine && share < kOnLine ? 0.0f : share;
}

bool BlendCoverage::NearPaper(const std::uint32_t* row, int n, const Rgb& b) const {
  std::uint32_t lo, hi;
  Extremes(row, n, lo, hi);
  const Rgb l = ToRgb(lo), h = ToRgb(hi);
  const Rgb mid{0.5f * (l.r + h.r), 0.5f * (l.g + h.g), 0.5f * (l.b + h.b)};
  const float er = m_pen.r - b.r, eg = m_pen.g - b.g, eb = m_pen.b - b.b;
  const float e2 = er * er + eg * eg + eb * eb;
  if (e2 < kInkContrast * kInkContrast) return true;  // as Share has it
  // Every pixel lies within radius r of mid, so its share within r / |e| of
  // mid's (the paper's own change along the pixels is far smaller): all are
  // paper when dot / e2 + r / |e| < f, that is r^2 e2 < (f e2 - dot)^2.
  const float r2 = 0.25f * ((h.r - l.r) * (h.r - l.r) + (h.g - l.g) * (h.g - l.g) +
                            (h.b - l.b) * (h.b - l.b));
  const float dot = (mid.r - b.r) * er + (mid.g - b.g) * eg + (mid.b - b.b) * eb;
  const float margin = 0.5f * kFringe * e2 - dot;
  return margin > 0.0f && r2 * e2 < margin * margin;
}

void BlendCoverage::Row(const std::uint32_t* row, int y, int x0, int n, float* out,
                        std::uint8_t* quiet) {
  const Background::RowPaper paper(m_paper, y);
  const bool bOnRow = m_lines.onRow[static_cast<std::size_t>(y)] != 0;
  const std::uint8_t* onColumn = m_lines.onColumn.data() + x0;
  for (int i = 0; i < n; i += kSegment) {
    const int k = std::min(n - i, kSegment);
    quiet[i / kSegment] = NearPaper(row + i, k, paper.At(x0 + i + k / 2));
    if (quiet[i / kSegment]) continue;  // its coverage is not read
    for (int j = i; j < i + k; ++j)
      out[j] = Share(ToRgb(row[j]), paper.At(x0 + j), bOnRow || onColumn[j]);
  }
}

std::optional<std::uint32_t> FindPen(const Samples& samples, const Rect& region,
                                     const Background& paper, const Lines& lines) {
  struct Core {
    std::uint32_t colour;
    colour::Lab lab;
    float contrast;
    std::size_t column;  // among the sampled columns
  };
  std::vector<Core> cores;
  // The sampled columns in the region, off the long lines.
  std::vector<int> columns;
  std::vector<std::size_t> index;
  for (std::size_t j = 0; j < samples.Columns().size(); ++j) {
    const int x = samples.Columns()[j];
    if (x >= region.x && x < region.x + region.width && !lines.onColumn[static_cast<std::size_t>(x)])
      columns.push_back(x), index.push_back(j);
  }
  // Down each column, the pixel of most contrast in each run of ink; the
  // columns side by side, row by row.
  std::vector<float> best(columns.size(), 0.0f);
  std::vector<std::uint32_t> bestColour(columns.size(), 0);
  for (int y = region.y; y <= region.y + region.height; ++y) {
    const bool bRow = y < region.y + region.height && !lines.onRow[static_cast<std::size_t>(y)];
    const std::uint32_t* row = bRow ? samples.Down(y) : nullptr;
    const std::optional<Background::RowPaper> line =
        bRow ? std::optional<Background::RowPaper>(std::in_place, paper, y) : std::nullopt;
    for (std::size_t j = 0; j < columns.size(); ++j) {
      float c = 0.0f;
      std::uint32_t pixel = 0;
      if (bRow) {
        pixel = row[index[j]];
        const Rgb p = ToRgb(pixel), b = line->At(columns[j]);
        const float d2 = (p.r - b.r) * (p.r - b.r) + (p.g - b.g) * (p.g - b.g) + (p.b - b.b) * (p.b - b.b);
        if (d2 > kInkContrast * kInkContrast) c = std::sqrt(d2);
      }
      if (c > 0.0f) {
        if (c > best[j]) best[j] = c, bestColour[j] = pixel;
      } else if (best[j] > 0.0f) {
        cores.push_back({bestColour[j], colour::ToLab(bestColour[j]), best[j], j});
        best[j] = 0.0f;
      }
    }
  }
  if (cores.empty()) return std::nullopt;

  // The colours in cells; the pen's cell is the one whose colour (within
  // half a cell more) is met in the most columns, the curve running across
  // the plot where text and specks stand in a few places, and with the most
  // contrast, the curve standing out where faint marks of the paper do not:
  // columns times the square root of the mean contrast.
  struct Cell {
    int nCores = 0;
    colour::Lab sum;
  };
  std::map<std::tuple<int, int, int>, Cell> cells;
  for (const Core& c : cores) {
    Cell& cell = cells[{static_cast<int>(std::floor(c.lab.L / kCell)),
                        static_cast<int>(std::floor(c.lab.a / kCell)),
                        static_cast<int>(std::floor(c.lab.b / kCell))}];
    ++cell.nCores;
    cell.sum.L += c.lab.L, cell.sum.a += c.lab.a, cell.sum.b += c.lab.b;
  }
  std::vector<colour::Lab> means;
  for (const auto& [key, cell] : cells)
    means.push_back({cell.sum.L / cell.nCores, cell.sum.a / cell.nCores, cell.sum.b / cell.nCores});
  std::vector<std::size_t> order(means.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<int> counts;
  for (const auto& [key, cell] : cells) counts.push_back(cell.nCores);
  const std::size_t nTried = std::min<std::size_t>(order.size(), kCellsTried);
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(nTried), order.end(),
                    [&](std::size_t a, std::size_t b) { return counts[a] > counts[b]; });
  colour::Lab centre = means[order[0]];
  double top = 0.0;
  std::vector<std::uint8_t> seen(columns.size());
  for (std::size_t k = 0; k < nTried; ++k) {
    std::fill(seen.begin(), seen.end(), 0);
    double contrast = 0;
    int n = 0;
    for (const Core& c : cores)
      if (colour::DeltaE76(c.lab, means[order[k]]) <= 1.5 * kCell)
        seen[c.column] = 1, contrast += c.contrast, ++n;
    const double score = static_cast<double>(std::count(seen.begin(), seen.end(), 1)) *
                         std::sqrt(contrast / std::max(n, 1));
    if (score > top) top = score, centre = means[order[k]];
  }
  double r = 0, g = 0, b = 0, n = 0;
  for (const Core& c : cores)
    if (colour::DeltaE76(c.lab, centre) <= 1.5 * kCell) {
      const Rgb p = ToRgb(c.colour);
      r += c.contrast * p.r, g += c.contrast * p.g, b += c.contrast * p.b, n += c.contrast;
    }
  auto channel = [&](double v) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(v / n), 0L, 255L));
  };
  return channel(r) | channel(g) << 8 | channel(b) << 16;
}

}  // namespace trace
