// A sine shaped by the envelope, to hear what it does.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "export/Export.h"
#include "Stretch.h"

namespace exports {

std::vector<float> RenderTone(const Series& s, const ToneSettings& settings) {
  if (s.values.empty()) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "an envelope of no values gives no tone");
  if (settings.iRate < 1) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the rate must be at least 1 sample per second");
  if (!(settings.dTone > 0.0) || settings.dTone >= settings.iRate / 2.0)
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the tone must lie above 0 and below half the rate (" +
                      std::to_string(settings.iRate / 2) + " Hz)");
  const double nSamples = std::round(settings.dDuration * settings.iRate);
  if (!(settings.dDuration > 0.0) || !(nSamples >= 1.0))
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the duration must give at least one sample");
  if (nSamples > 1e9) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the duration is too long for a tone");
  std::vector<double> amplitude(s.values.size());
  for (std::size_t k = 0; k < s.values.size(); ++k) {
    if (!(s.values[k] >= 0.0) || !std::isfinite(s.values[k]))
      throw imgenv::Error(imgenv::ErrorKind::kValue, "", "value " + std::to_string(k) +
                        " is not a power ratio (negative or not finite)");
    amplitude[k] = std::sqrt(s.values[k]);
  }
  const double dPeak = *std::max_element(amplitude.begin(), amplitude.end());
  if (dPeak > 0.0)
    for (double& a : amplitude) a /= dPeak;
  const auto m = static_cast<std::size_t>(nSamples);
  const Stretch stretch(amplitude.data(), amplitude.size(), m);
  const double dRadiansPerSample = 2 * std::numbers::pi * settings.dTone / settings.iRate;
  std::vector<float> tone(m);
  for (std::size_t i = 0; i < m; ++i)
    tone[i] = static_cast<float>(stretch.At(i) * std::sin(dRadiansPerSample * double(i)));
  return tone;
}

}  // namespace exports
