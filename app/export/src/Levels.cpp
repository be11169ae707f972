/*
 * Converts values from the scale they are given in to another kind of level. LevelledValues goes
 * through the whole source once when constructed, to refuse values that have no such level and,
 * for unit, to find the range; Read then converts each piece it fetches through Map. ConvertLevels
 * runs the same path over values in memory.
 */
#include "export/Levels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ValueError.h"

namespace exports {

namespace {

constexpr struct {
  Levels eLevels;
  const char* szName;
} kNames[] = {{Levels::kPower, "power"}, {Levels::kAmplitude, "amplitude"}, {Levels::kDb, "db"}, {Levels::kUnit, "unit"}};

const char* NameOf(Levels eLevels) {
  for (const auto& n : kNames)
    if (n.eLevels == eLevels) return n.szName;
  return "";
}

}  // namespace

// Bytes above 127 fail whether char is signed (they are negative) or not. "dB/s" passes, "m s"
// does not.
bool IsPlainUnit(std::string_view unit) {
  return !unit.empty() && unit.size() <= 16 && std::all_of(unit.begin(), unit.end(), [](char c) {
    return c > ' ' && c < 127 && c != ',' && c != ';' && c != '"' && c != '\\';
  });
}

std::optional<Levels> LevelsNamed(std::string_view name) {
  for (const auto& n : kNames)
    if (name == n.szName) return n.eLevels;
  return std::nullopt;
}

const char* UnitOf(Levels eLevels) { return eLevels == Levels::kDb ? "dB" : ""; }

LevelledValues::LevelledValues(const ValueSource& values, Scale eScale, Levels eLevels)
    : m_values(values), m_eScale(eScale), m_eLevels(eLevels) {
  const bool bLinear = eScale == Scale::kLinear;
  if (bLinear && eLevels != Levels::kUnit)
    throw ValueError(std::string("the values are no levels (linear values) and have no ") + NameOf(eLevels) +
                     " levels; only unit: 0 .. 1");
  // A root needs values from 0, decibels values above 0.
  const bool bRoot = eScale == Scale::kPower && eLevels == Levels::kAmplitude;
  const bool bLog = !bLinear && (eLevels == Levels::kDb || eLevels == Levels::kUnit);
  // The range starts inside out, so that the first value sets both ends. k counts on across the
  // pieces, which makes the index in the message one of the whole source.
  double dLo = std::numeric_limits<double>::infinity(), dHi = -dLo;
  std::uint64_t k = 0;
  values.ForEachPiece([&](const double* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, ++k) {
      if ((bRoot || bLog) && (v[i] < 0.0 || (bLog && v[i] == 0.0)))
        throw ValueError("value " + std::to_string(k) + " is " + (v[i] < 0.0 ? "negative" : "0") + ": " +
                         (bRoot ? "a power ratio below 0 has no amplitude" : "a level of 0 or below has no decibels"));
      if (eLevels != Levels::kUnit) continue;
      const double d = Measure(v[i]);
      dLo = std::min(dLo, d);
      dHi = std::max(dHi, d);
    }
  });
  // Without values the range would still be infinite, so it is not stored.
  if (eLevels == Levels::kUnit && k > 0) {
    m_dLo = dLo;
    m_dSpan = dHi - dLo;
  }
}

// Decibels are relative to 1, not to the largest value: a power of 100 and an amplitude of 10 both
// give 20.
double LevelledValues::Measure(double v) const {
  if (m_eScale == Scale::kLinear) return v;
  return (m_eScale == Scale::kPower ? 10.0 : 20.0) * std::log10(v);
}

double LevelledValues::Map(double v) const {
  const bool bPower = m_eScale == Scale::kPower;
  switch (m_eLevels) {
    case Levels::kPower: return bPower ? v : v * v;
    case Levels::kAmplitude: return bPower ? std::sqrt(v) : v;
    case Levels::kDb: return Measure(v);
    // Powers 1, 10 and 100 measure 0, 10 and 20 dB and map to 0, 0.5 and 1. Equal values have no
    // span and all map to 0.
    case Levels::kUnit: return m_dSpan > 0.0 ? (Measure(v) - m_dLo) / m_dSpan : 0.0;
  }
  return v;
}

void LevelledValues::Read(std::uint64_t k, std::size_t n, double* out) const {
  m_values.Read(k, n, out);
  for (std::size_t i = 0; i < n; ++i) out[i] = Map(out[i]);
}

void ConvertLevels(std::vector<double>& values, Scale eScale, Levels eLevels) {
  // Read writes into values, so the source is built on a copy. If the constructor throws, values
  // are still as they were.
  const std::vector<double> given = values;
  const HeldValues held(given);
  LevelledValues(held, eScale, eLevels).Read(0, values.size(), values.data());
}

}  // namespace exports
