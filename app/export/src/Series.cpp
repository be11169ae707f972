// The time axis and the number of points of an envelope.
#include <cmath>

#include "export/Export.h"
#include "Stretch.h"
#include "block/Block.h"

namespace exports {

Series SeriesOf(blk::Block& b) {
  return Series{std::vector<double>(b.Data(), b.Data() + b.GetSize()), b.Origin(), b.Step()};
}

Series Resample(const Series& s, int nPoints) {
  if (s.values.empty()) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "an envelope of no values cannot be resampled");
  if (nPoints < 2)
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "resampling to " + std::to_string(nPoints) +
                      " points: the first and the last value need at least 2");
  const std::size_t n = s.values.size();
  const std::size_t m = static_cast<std::size_t>(nPoints);
  Series out{std::vector<double>(m), s.dOrigin, s.dStep * double(n - 1) / double(m - 1)};
  const Stretch stretch(s.values.data(), n, m);
  for (std::size_t k = 0; k < m; ++k) out.values[k] = stretch.At(k);
  return out;
}

void SetDuration(Series& s, double dSeconds) {
  if (!(dSeconds > 0.0) || !std::isfinite(dSeconds))
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "a duration must be a number of seconds above 0");
  if (s.values.size() < 2)
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "one value has no duration: it needs at least 2 values");
  s.dOrigin = 0.0;
  s.dStep = dSeconds / double(s.values.size() - 1);
}

std::optional<double> DurationOf(const Series& s) {
  // A step of 1 is one column per value, whatever the origin: the axis of a
  // trace, not of time.
  if (s.values.size() < 2 || s.dStep == 1.0) return std::nullopt;
  const double d = s.dStep * double(s.values.size() - 1);
  if (!(d > 0.0) || !std::isfinite(d)) return std::nullopt;
  return d;
}

}  // namespace exports
