#include "sheet/Grey.h"

#include <array>
#include <cmath>

namespace sheet {

float DarkLevel(const pic::TBitmap& bitmap) {
  const double pixels = static_cast<double>(bitmap.Width()) * bitmap.Height();
  const int step = std::max(1, static_cast<int>(std::sqrt(pixels / 1e6)));
  std::array<double, 256> histogram{};
  for (int y = 0; y < bitmap.Height(); y += step) {
    const std::uint32_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); x += step)
      histogram[static_cast<std::size_t>(std::lround(Grey(row[x]) * 255.0f))] += 1;
  }
  // The level that gives the two classes the largest variance between them.
  double total = 0, sum = 0;
  for (std::size_t i = 0; i < 256; ++i) total += histogram[i], sum += static_cast<double>(i) * histogram[i];
  double below = 0, sumBelow = 0, best = -1;
  std::size_t level = 128;
  for (std::size_t i = 0; i < 255; ++i) {
    below += histogram[i];
    sumBelow += static_cast<double>(i) * histogram[i];
    const double above = total - below;
    if (below == 0 || above == 0) continue;
    const double d = sumBelow / below - (sum - sumBelow) / above;
    if (const double between = below * above * d * d; between > best) best = between, level = i;
  }
  return (static_cast<float>(level) + 0.5f) / 255.0f;
}

}  // namespace sheet
