// The three coverage rules and the pen's colour.
#include "app/trace/Coverage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "app/Luminance.h"

namespace trace {

namespace {

// A pixel on a long line counts only with this much pen.
constexpr float kOnLine = 0.8f;
// The part of the pen-paper distance a blend may lie off their line, and
// how far beyond the pen it may reach (strokes darker at their core than
// the pen found from many cores).
constexpr float kOffBlend = 0.3f;
constexpr float kBeyond = 1.3f;
// The size of a colour cell when the pens are counted, in CIE76 units.
constexpr double kCell = 8.0;
// The columns sampled across the region to find the pen.
constexpr int kPenSamples = 400;

}  // namespace

DarkCoverage::DarkCoverage(double dThreshold) : m_limit(lum::DarkLimit(dThreshold)) {}

void DarkCoverage::Row(const std::uint32_t* row, int, int, int n, float* out) {
  for (int i = 0; i < n; ++i) out[i] = lum::Units(row[i]) < m_limit ? 1.0f : 0.0f;
}

PenCoverage::PenCoverage(std::uint32_t pen, double dTolerance)
    : m_pen(colour::ToLab(pen)), m_dTolerance(dTolerance) {
  m_lastColour = pen;
  m_fLast = 1.0f;
}

void PenCoverage::Row(const std::uint32_t* row, int, int, int n, float* out) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t c = row[i] & 0xFFFFFF;
    if (c != m_lastColour) {
      m_lastColour = c;
      m_fLast = colour::DeltaE76(colour::ToLab(c), m_pen) <= m_dTolerance ? 1.0f : 0.0f;
    }
    out[i] = m_fLast;
  }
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

void BlendCoverage::Row(const std::uint32_t* row, int y, int x0, int n, float* out) {
  m_row.resize(static_cast<std::size_t>(n));
  m_paper.Row(y, x0, x0 + n, m_row.data());
  const bool bOnRow = m_lines.onRow[static_cast<std::size_t>(y)] != 0;
  const std::uint8_t* onColumn = m_lines.onColumn.data() + x0;
  for (int i = 0; i < n; ++i)
    out[i] = Share(ToRgb(row[i]), m_row[static_cast<std::size_t>(i)], bOnRow || onColumn[i]);
}

float BlendCoverage::At(std::uint32_t pixel, int x, int y) const {
  return Share(ToRgb(pixel), m_paper.At(x, y),
               m_lines.onRow[static_cast<std::size_t>(y)] || m_lines.onColumn[static_cast<std::size_t>(x)]);
}

std::optional<std::uint32_t> FindPen(const platform::TBitmap& bitmap, const Rect& region,
                                     const Background& paper, const Lines& lines) {
  struct Core {
    std::uint32_t colour;
    colour::Lab lab;
    float contrast;
  };
  std::vector<Core> cores;
  const int step = std::max(1, region.width / kPenSamples);
  for (int x = region.x + step / 2; x < region.x + region.width; x += step) {
    if (lines.onColumn[static_cast<std::size_t>(x)]) continue;
    // The pixel of most contrast in each run of ink down the column.
    float best = 0.0f;
    std::uint32_t bestColour = 0;
    for (int y = region.y; y <= region.y + region.height; ++y) {
      float c = 0.0f;
      std::uint32_t pixel = 0;
      if (y < region.y + region.height && !lines.onRow[static_cast<std::size_t>(y)]) {
        pixel = bitmap.Pixel(x, y) & 0xFFFFFF;
        const Rgb p = ToRgb(pixel), b = paper.At(x, y);
        c = std::sqrt((p.r - b.r) * (p.r - b.r) + (p.g - b.g) * (p.g - b.g) +
                      (p.b - b.b) * (p.b - b.b));
      }
      if (c > kInkContrast) {
        if (c > best) best = c, bestColour = pixel;
      } else if (best > 0.0f) {
        cores.push_back({bestColour, colour::ToLab(bestColour), best});
        best = 0.0f;
      }
    }
  }
  if (cores.empty()) return std::nullopt;

  // The colour cell with the most contrast in it, then the mean of the cores
  // near that cell's own mean.
  std::map<std::tuple<int, int, int>, std::pair<double, colour::Lab>> cells;
  for (const Core& c : cores) {
    auto& [weight, sum] = cells[{static_cast<int>(std::floor(c.lab.L / kCell)),
                                 static_cast<int>(std::floor(c.lab.a / kCell)),
                                 static_cast<int>(std::floor(c.lab.b / kCell))}];
    weight += c.contrast;
    sum.L += c.contrast * c.lab.L, sum.a += c.contrast * c.lab.a, sum.b += c.contrast * c.lab.b;
  }
  auto top = std::max_element(cells.begin(), cells.end(), [](const auto& p, const auto& q) {
    return p.second.first < q.second.first;
  });
  const double w = top->second.first;
  const colour::Lab centre{top->second.second.L / w, top->second.second.a / w,
                           top->second.second.b / w};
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
