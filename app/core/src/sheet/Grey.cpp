/*
 * Builds a histogram of 256 greys from a sparse sample of the rows and picks from it the split
 * between dark and bright; Level reads only what Add has gathered, so it comes after the last row.
 */
#include "sheet/Grey.h"

#include <algorithm>
#include <cmath>

namespace sheet {

DarkLevelOf::DarkLevelOf(int width, int height) : m_iWidth(width) {
  const double pixels = static_cast<double>(width) * height;
  // Rounded down, so more than a million may be sampled: 4000x3000 gives step 3, about 1.3 million
  // pixels.
  m_iStep = std::max(1, static_cast<int>(std::sqrt(pixels / 1e6)));
}

void DarkLevelOf::Add(const std::uint32_t* row, int y) {
  if (y % m_iStep != 0) return;
  for (int x = 0; x < m_iWidth; x += m_iStep)
    m_histogram[static_cast<std::size_t>(std::lround(Grey(row[x]) * 255.0f))] += 1;
}

float DarkLevelOf::Level() const {
  const std::array<double, 256>& histogram = m_histogram;
  // The level that gives the two classes the largest variance between them.
  double total = 0, sum = 0;
  for (std::size_t i = 0; i < 256; ++i) total += histogram[i], sum += static_cast<double>(i) * histogram[i];
  double below = 0, sumBelow = 0, best = -1;
  std::size_t level = 128;
  for (std::size_t i = 0; i < 255; ++i) {
    below += histogram[i];
    sumBelow += static_cast<double>(i) * histogram[i];
    const double above = total - below;
    // An empty class has no mean; a picture of one grey thus keeps 128.
    if (below == 0 || above == 0) continue;
    const double d = sumBelow / below - (sum - sumBelow) / above;
    if (const double between = below * above * d * d; between > best) best = between, level = i;
  }
  // Half a step up, so that greys rounded to level itself fall below it.
  return (static_cast<float>(level) + 0.5f) / 255.0f;
}

float DarkLevel(const pic::TBitmap& bitmap) {
  DarkLevelOf level(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y) level.Add(bitmap.ScanLine(y), y);
  return level.Level();
}

}  // namespace sheet
