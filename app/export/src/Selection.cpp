// What "within the error" means for each scale and unit: every value gets the
// interval of levels heard as within the error of its own, and the segments
// are straight where the target's are (in the logarithm of the level for
// exponential segments), so that one simplifier serves every case. Levels
// below the floor are heard as the floor: silence, all alike.
#include "Selection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Breakpoints.h"
#include "Hold.h"
#include "ValueError.h"

namespace exports {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

class Bound {
public:
  Bound(const Series& s, const ExportSettings& settings, bool bCurvedTarget)
      : m_v(s.values), m_eScale(settings.eScale),
        m_eUnit(settings.errorUnit.value_or(settings.eScale == Scale::kLinear ? ErrorUnit::kPercent
                                                                              : ErrorUnit::kDb)),
        m_bExponential(settings.eScale != Scale::kLinear && bCurvedTarget) {
    const auto [lo, hi] = std::minmax_element(m_v.begin(), m_v.end());
    m_dRange = *hi - *lo;
    if (m_eUnit == ErrorUnit::kDb && m_eScale == Scale::kLinear)
      throw ValueError("an error in dB needs values that are power ratios or amplitudes");
    if (m_eScale != Scale::kLinear) CheckLevels(*hi, settings.dFloorDb);
  }

  bool Exponential() const { return m_bExponential; }

  // The level written for value k.
  double Level(std::size_t k) const { return m_bExponential ? std::max(m_v[k], m_dFloor) : m_v[k]; }

  // An error that lets one segment through: every interval holds every level.
  double OneSegment() const {
    switch (m_eUnit) {
      case ErrorUnit::kValue: return m_dRange;
      case ErrorUnit::kPercent: return 100.0;
      case ErrorUnit::kDb: return m_dDbPerDecade * std::log10(m_dPeak / m_dFloor);
    }
    return 0.0;
  }

  Tolerance At(double e, const std::vector<std::size_t>& through) const {
    const std::size_t n = m_v.size();
    Tolerance t{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n), through};
    const double dDistance = m_eUnit == ErrorUnit::kPercent ? e / 100.0 * m_dRange : e;
    const double dRatio = std::pow(10.0, e / m_dDbPerDecade);
    for (std::size_t k = 0; k < n; ++k) {
      const double v = m_v[k];
      double lo = v - dDistance, hi = v + dDistance;
      if (m_eUnit == ErrorUnit::kDb) {
        // Heard as max(level, floor): below the floor nothing is lower.
        lo = v / dRatio <= m_dFloor ? -kInfinity : v / dRatio;
        hi = std::max(v, m_dFloor) * dRatio;
      }
      if (m_bExponential) {
        t.at[k] = std::log(std::max(v, m_dFloor));
        t.lo[k] = lo <= m_dFloor ? -kInfinity : std::log(lo);
        t.hi[k] = std::log(std::max(hi, m_dFloor));
      } else {
        t.at[k] = v;
        t.lo[k] = lo;
        t.hi[k] = hi;
      }
    }
    return t;
  }

private:
  void CheckLevels(double dPeak, double dFloorDb) {
    const char* szWhat = m_eScale == Scale::kPower ? "a power ratio" : "an amplitude";
    for (std::size_t k = 0; k < m_v.size(); ++k)
      if (m_v[k] < 0.0)
        throw ValueError("value " + std::to_string(k) + " is negative: not " + szWhat +
                          "; linear values take an error in % or in their own unit");
    if (!(dPeak > 0.0)) throw ValueError("no value is above 0: the envelope is silent");
    if (!(dFloorDb < 0.0) || !std::isfinite(dFloorDb))
      throw ValueError("the floor must be a number of dB below 0");
    m_dDbPerDecade = m_eScale == Scale::kPower ? 10.0 : 20.0;
    m_dPeak = dPeak;
    m_dFloor = dPeak * std::pow(10.0, dFloorDb / m_dDbPerDecade);
    // Far below the peak the floor can fall out of the doubles.
    if (!(m_dFloor > 0.0)) throw ValueError("the floor lies too far below the largest value");
  }

  const std::vector<double>& m_v;
  Scale m_eScale;
  ErrorUnit m_eUnit;
  bool m_bExponential;
  double m_dRange = 0.0;
  double m_dDbPerDecade = 10.0;
  double m_dPeak = 1.0;
  double m_dFloor = 0.0;
};

}  // namespace

bool DrawsCurves(Style eStyle) { return eStyle == Style::kCsound || eStyle == Style::kSuperCollider; }

Selection SelectBreakpoints(const Series& s, const ExportSettings& settings, bool bCurvedTarget) {
  const Bound bound(s, settings, bCurvedTarget);
  const Hold hold = HoldOf(s, settings);
  std::vector<std::size_t> through;
  for (const auto& k : {hold.sustain, hold.loopStart})
    if (k) through.push_back(*k);
  Selection out;
  out.bExponential = bound.Exponential();
  if (settings.nSegments > 0)
    out.at = FewestErrorFor(settings.nSegments, bound.OneSegment(),
                            [&](double e) { return bound.At(e, through); });
  else
    out.at = BreakpointIndices(bound.At(settings.dMaxError, through));
  out.levels.reserve(out.at.size());
  for (const std::size_t k : out.at) out.levels.push_back(bound.Level(k));
  auto position = [&](std::size_t k) {
    return std::size_t(std::find(out.at.begin(), out.at.end(), k) - out.at.begin());
  };
  if (hold.sustain) out.releaseNode = position(*hold.sustain);
  if (hold.loopStart) out.loopNode = position(*hold.loopStart);
  return out;
}

BreakpointList BreakpointsFor(const Series& s, const ExportSettings& settings) {
  if (s.values.empty()) throw ValueError("an envelope of no values has no breakpoints");
  const Selection selection = SelectBreakpoints(s, settings, DrawsCurves(settings.eStyle));
  BreakpointList list;
  list.bExponential = selection.bExponential;
  for (std::size_t i = 0; i < selection.at.size(); ++i)
    list.points.push_back(
        {s.dOrigin + double(selection.at[i]) * s.dStep, selection.levels[i]});
  return list;
}

}  // namespace exports
