// Curve tracing: the luminance rule, the darkness test and the tracing of a
// decoded picture.
#include "core/Trace.h"

#include "ColumnScan.h"
#include "Luminance.h"

namespace lum {

std::uint64_t DarkLimit(double dThreshold) {
  constexpr std::uint64_t kWhite = 255 * (kRedUnits + kGreenUnits + kBlueUnits);
  // The dark sums form a prefix of 0 .. kWhite: find its end.
  std::uint64_t lo = 0, hi = kWhite + 1;
  while (lo < hi) {
    const std::uint64_t mid = lo + (hi - lo) / 2;
    if (FromUnits(mid) < dThreshold)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

}  // namespace lum

double Luminance(int red, int green, int blue) {
  return lum::FromUnits(static_cast<std::uint64_t>(red) * lum::kRedUnits +
                        static_cast<std::uint64_t>(green) * lum::kGreenUnits +
                        static_cast<std::uint64_t>(blue) * lum::kBlueUnits);
}

bool IsDarkPixel(std::uint32_t colour, double dThreshold) {
  const int red = colour & 0xFF;
  const int green = (colour >> 8) & 0xFF;
  const int blue = (colour >> 16) & 0xFF;
  return Luminance(red, green, blue) < dThreshold;
}

void TraceCurve(blk::Block& bTrace, const pic::TBitmap& bitmap, double dThreshold) {
  const int width = bitmap.Width(), height = bitmap.Height();
  bTrace.SetSize(width);
  trace::ColumnScan scan(bTrace, width, height, dThreshold);
  for (int y = 0; y < height && !scan.Done(); ++y) scan.Scan(bitmap.ScanLine(y), y);
  bTrace.FillGaps();
}
