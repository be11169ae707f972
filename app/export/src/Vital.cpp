/*
 * Writes the envelope as a JSON LFO shape: breakpoints with positions and levels scaled to 0..1,
 * then a curve power for each. SelectBreakpoints picks the points and refuses values that don't
 * suit the scale; when it keeps too many, a second selection with a fixed number of segments
 * replaces the first. The text gathers in Output and needs the final Flush.
 */
#include "Vital.h"

#include <algorithm>
#include <cmath>

#include "Output.h"
#include "Selection.h"
#include "ValueError.h"

namespace exports {

void WriteVitalLfo(const Series& s, const ExportSettings& settings, ByteSink& sink) {
  if (s.values.size() < 2) throw ValueError("an LFO shape needs at least 2 values");
  Selection kept = SelectBreakpoints(s, settings, true);
  if (kept.at.size() > std::size_t(kMostVitalPoints)) {
    ExportSettings fewer = settings;
    fewer.nSegments = kMostVitalPoints - 1;
    kept = SelectBreakpoints(s, fewer, true);
  }
  const auto extremes = std::minmax_element(s.values.begin(), s.values.end());
  const double dLo = *extremes.first, dHi = *extremes.second;
  const bool bLinear = settings.eScale == Scale::kLinear;
  auto level = [&](double v) {
    // A flat linear envelope has no range to divide by and takes the full level.
    if (bLinear) return dHi > dLo ? (v - dLo) / (dHi - dLo) : 1.0;
    return settings.eScale == Scale::kPower ? std::sqrt(v / dHi) : v / dHi;
  };
  const double dLast = double(s.values.size() - 1);
  Output out(sink);
  out.Text("{\"name\":\"imgenv\",\"num_points\":");
  out.Number(double(kept.at.size()));
  out.Text(",\"points\":[");
  for (std::size_t i = 0; i < kept.at.size(); ++i) {
    if (i > 0) out.Text(",");
    out.Number(double(kept.at[i]) / dLast);
    out.Text(",");
    out.Number(1.0 - level(kept.levels[i]));
  }
  out.Text("],\"powers\":[");
  for (std::size_t i = 0; i < kept.at.size(); ++i) {
    if (i > 0) out.Text(",");
    // The segment from point i to the next; the last point's leads nowhere.
    const bool bCurve = kept.bExponential && i + 1 < kept.at.size();
    // Power ratios 1 then 0.25 are levels 1 and 0.5, which gives ln 0.5, about -0.693. Levels kept
    // for exponential segments are at least the floor, itself above 0, so the logarithm stays
    // finite.
    out.Number(bCurve ? std::log(level(kept.levels[i + 1]) / level(kept.levels[i])) : 0.0);
  }
  out.Text("],\"smooth\":false}\n");
  out.Flush();
}

}  // namespace exports
