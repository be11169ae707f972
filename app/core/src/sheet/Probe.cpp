/*
 * Feeds each row to the level and the grid and keeps the greys where scans from the four sides
 * start, then answers from these alone. The level is known only after the last row, so the starts
 * are stored as greys and counted as dark at the end.
 */
#include "sheet/Probe.h"

#include <algorithm>
#include <cassert>

#include "sheet/Edges.h"

namespace sheet {

Probe::Probe(int width, int height)
    : m_iWidth(width), m_iHeight(height), m_iStep(ScanStep(width, height)), m_level(width, height),
      m_grid(width, height) {}

void Probe::Add(const std::uint32_t* row, const std::uint32_t* above) {
  assert(m_y < m_iHeight);
  m_level.Add(row, m_y);
  m_grid.Add(row, above, m_y);
  if (m_y % m_iStep == 0) {
    m_starts[0].push_back(Grey(row[0]));
    m_starts[1].push_back(Grey(row[m_iWidth - 1]));
  }
  if (m_y == 0 || m_y == m_iHeight - 1) {
    std::vector<float>& starts = m_starts[m_y == 0 ? 2 : 3];
    for (int x = 0; x < m_iWidth; x += m_iStep) starts.push_back(Grey(row[x]));
  }
  ++m_y;
}

bool Probe::MayHaveSheet() const {
  assert(m_y == m_iHeight);
  if (m_iWidth < 16 || m_iHeight < 16) return false;
  // Only a scan that starts dark gives an edge a point.
  const float level = m_level.Level();
  int nSides = 0;
  for (int side = 0; side < 4; ++side) {
    // At 2400x1600 the step is 3: the left side has 533 scans and needs 26 dark starts, the top
    // has 800 and needs 40.
    const int nScans = (side < 2 ? m_iHeight : m_iWidth) / m_iStep;
    const std::vector<float>& starts = m_starts[side];
    const auto nDark = std::count_if(starts.begin(), starts.end(), [&](float grey) { return grey < level; });
    nSides += static_cast<std::size_t>(nDark) >= LeastPoints(nScans);
  }
  return nSides >= 2;
}

std::optional<double> Probe::Skew() const {
  assert(m_y == m_iHeight);
  return FindSkew(m_grid.Cells(m_level.Level()));
}

}  // namespace sheet
