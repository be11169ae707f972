/*
 * Turns the settings' times into indices of values, or finds a sustain when asked to. HoldOf looks
 * at the loop first and leaves it to LoopOf, which refuses a sustain beside it. A given sustain
 * goes through IndexAt; an automatic one is the end of the longest flat stretch of the levels.
 * With none of these set, the Hold comes back empty.
 */
#include "Hold.h"
#include "ValueError.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace exports {

namespace {

std::size_t IndexAt(const Axis& axis, double t, const char* szWhat) {
  const double k = std::round((t - axis.dOrigin) / axis.dStep);
  const double dLast = double(axis.n - 1);
  // A step of 0 or a NaN fails these negated tests, so the cast below only sees an index in range.
  // Rounding lets a time just outside through: with origin 0, step 0.5 and five values, 2.2 gives
  // index 4, while 2.3 is refused.
  if (!(axis.dStep > 0.0) || !(k >= 0.0 && k <= dLast))
    throw ValueError(std::string(szWhat) + " " + std::to_string(t) +
                      " lies outside the envelope, from " + std::to_string(axis.dOrigin) + " to " +
                      std::to_string(axis.dOrigin + dLast * axis.dStep));
  return static_cast<std::size_t>(k);
}

// The level of each value: dB of the largest, or the value itself.
std::vector<double> Levels(const Series& s, const ExportSettings& settings) {
  if (settings.eScale == Scale::kLinear) return s.values;
  const double dPeak = *std::max_element(s.values.begin(), s.values.end());
  const double dUnit = settings.eScale == Scale::kPower ? 10.0 : 20.0;
  const double dFloor = dPeak * std::pow(10.0, settings.dFloorDb / dUnit);
  std::vector<double> db;
  for (const double v : s.values) db.push_back(dUnit * std::log10(std::max(v, dFloor) / dPeak));
  return db;
}

}  // namespace

std::pair<std::size_t, std::size_t> LongestFlatAfterPeak(const std::vector<double>& level,
                                                        double dTolerance) {
  const std::size_t n = level.size();
  const std::size_t iPeak = std::size_t(std::max_element(level.begin(), level.end()) - level.begin());
  // With nothing after the peak, both stay on the last value. The levels must not be empty, or n -
  // 1 wraps.
  std::size_t first = std::min(iPeak + 1, n - 1), last = first;
  for (std::size_t i = iPeak + 1; i < n; ++i) {
    double lo = level[i], hi = lo;
    std::size_t j = i;
    // The range of the whole stretch counts, so a slow drift ends it: with tolerance 1, the levels
    // -6, -6.5, -7.2 stop after two.
    while (j + 1 < n && std::max(hi, level[j + 1]) - std::min(lo, level[j + 1]) <= dTolerance) {
      ++j;
      lo = std::min(lo, level[j]);
      hi = std::max(hi, level[j]);
    }
    if (j - i > last - first) first = i, last = j;
  }
  return {first, last};
}

Hold LoopOf(const Axis& axis, const ExportSettings& settings) {
  assert(settings.loop);
  Hold hold;
  if (settings.sustain || settings.bSustainAuto)
    throw ValueError("a loop holds the note from its end on: give a sustain or a loop, not both");
  hold.loopStart = IndexAt(axis, settings.loop->first, "the loop's start");
  hold.sustain = IndexAt(axis, settings.loop->second, "the loop's end");
  // Compared as indices, so two different times that round to the same value are refused too.
  if (*hold.sustain <= *hold.loopStart)
    throw ValueError("the loop must end after it starts, a value or more later");
  return hold;
}

Hold HoldOf(const Series& s, const ExportSettings& settings) {
  const Axis axis{s.values.size(), s.dOrigin, s.dStep};
  if (settings.loop) return LoopOf(axis, settings);
  Hold hold;
  if (settings.sustain) {
    hold.sustain = IndexAt(axis, *settings.sustain, "the sustain");
  } else if (settings.bSustainAuto) {
    const std::vector<double> level = Levels(s, settings);
    const auto [lo, hi] = std::minmax_element(level.begin(), level.end());
    const double dTolerance = settings.eScale == Scale::kLinear ? 0.01 * (*hi - *lo) : 1.0;
    hold.sustain = LongestFlatAfterPeak(level, dTolerance).second;
  }
  return hold;
}

}  // namespace exports
