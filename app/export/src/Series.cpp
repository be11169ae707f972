// The time axis and the number of points of an envelope.
#include <cmath>

#include "export/Export.h"
#include "Stretch.h"
#include "block/Block.h"

namespace exports {

Series SeriesOf(blk::Block& b) {
  return Series{std::vector<double>(b.Data(), b.Data() + b.GetSize()), b.Origin(), b.Step()};
}

double ResampledStep(std::uint64_t n, double dStep, int nPoints) {
  if (n == 0) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "an envelope of no values cannot be resampled");
  if (nPoints < 2)
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "resampling to " + std::to_string(nPoints) +
                      " points: the first and the last value need at least 2");
  // A step of 1 is no time axis (one value a column, DurationOf): the points
  // keep none, so that every export takes them as lasting what it takes the
  // envelope to last, not as many seconds as it has columns.
  if (dStep == 1.0) return 1.0;
  return dStep * double(n - 1) / double(nPoints - 1);
}

Series Resample(const Series& s, int nPoints) {
  const double dStep = ResampledStep(s.values.size(), s.dStep, nPoints);
  const std::size_t n = s.values.size();
  const std::size_t m = static_cast<std::size_t>(nPoints);
  Series out{std::vector<double>(m), s.dOrigin, dStep};
  const Stretch stretch(n, m);
  for (std::size_t k = 0; k < m; ++k) out.values[k] = stretch.At(k, s.values.data());
  return out;
}

void SetDuration(Series& s, double dSeconds) {
  SetDuration(s.values.size(), dSeconds, s.dOrigin, s.dStep);
}

void SetDuration(std::uint64_t n, double dSeconds, double& dOrigin, double& dStep) {
  if (!(dSeconds > 0.0) || !std::isfinite(dSeconds))
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "a duration must be a number of seconds above 0");
  if (n < 2)
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "one value has no duration: it needs at least 2 values");
  dOrigin = 0.0;
  dStep = dSeconds / double(n - 1);
}

std::optional<double> DurationOf(const Series& s) { return DurationOf(s.values.size(), s.dStep); }

std::optional<double> DurationOf(std::uint64_t n, double dStep) {
  // A step of 1 is one column per value, whatever the origin: the axis of a
  // trace, not of time.
  if (n < 2 || dStep == 1.0) return std::nullopt;
  const double d = dStep * double(n - 1);
  if (!(d > 0.0) || !std::isfinite(d)) return std::nullopt;
  return d;
}

}  // namespace exports
