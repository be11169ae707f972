// Envelope shaping: the plain copy of the trace, or its decibel mapping
// converted to power ratios.
#include "core/Envelope.h"

#include <charconv>
#include <cmath>

bool ShapeEnvelope(blk::Block& bOut, const blk::Block& bTrace, double dRange, bool bDecibel) {
  const int n = bTrace.GetSize();
  if (n == 0) return false;
  bOut.SetSize(n);
  bOut.CopyRange(bTrace, 0, -1, 0);
  if (!bDecibel || dRange == 0.0) return true;

  const blk::MaxMin mm = bOut.FindMaxMin(0, -1);
  if (mm.dMax == mm.dMin) return true;  // a flat trace stays the plain copy
  bOut += -mm.dMin;
  const double factor = dRange / (mm.dMax - mm.dMin);
  bOut *= factor;
  bOut.DbToPower();
  // A range so wide that a power leaves the double range is an overflow, an
  // error like every other floating-point fault, not an infinite envelope.
  for (const double* p = bOut.Data(); p != bOut.Data() + n; ++p)
    if (!std::isfinite(*p)) {
      char range[32];
      const auto r = std::to_chars(range, range + sizeof range, dRange);
      throw blk::FloatingPointError("a range of " + std::string(range, r.ptr) +
                                    " dB gives powers beyond the double range");
    }
  return true;
}

double OverflowingRange() {
  // Found with the conversion itself, so that it holds whatever pow rounds.
  auto overflows = [](double dRange) {
    blk::Block b;
    b.SetSize(1);
    b[0] = dRange;
    b.DbToPower();
    return !std::isfinite(b[0]);
  };
  double lo = 0.0, hi = 1e4;  // finite at lo, beyond at hi
  while (std::nextafter(lo, hi) < hi) {
    const double mid = lo + (hi - lo) / 2;
    (overflows(mid) ? hi : lo) = mid;
  }
  return hi;
}
