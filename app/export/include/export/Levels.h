// What the values of an export are as a player takes them: power ratios (as
// a trace stores them), amplitudes, decibels, or the drawn shape on 0 .. 1.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "export/Export.h"
#include "export/ValueSource.h"

namespace exports {

enum class Levels { kPower, kAmplitude, kDb, kUnit };

// A unit as the text formats write it, unquoted in CSV and JSON: 1 to 16
// printable ASCII characters, none of them a space, ",", ";", '"' or "\\".
bool IsPlainUnit(std::string_view unit);

// "power", "amplitude", "db", "unit".
std::optional<Levels> LevelsNamed(std::string_view name);

// The unit of the values in these levels: "dB" for decibels, else none ("").
const char* UnitOf(Levels eLevels);

// values, which are what eScale says (power ratios, amplitudes, or a
// quantity with no decibels), as eLevels: power ratios (amplitudes squared),
// amplitudes (square roots of power ratios), decibels (10 log10 of a power,
// 20 log10 of an amplitude), or 0 .. 1 from the lowest value to the highest
// in the measure the shape was drawn in (decibels for powers and amplitudes;
// all 0 when flat). Throws imgenv::Error naming the first value that has no
// such level (below 0 for a root, not above 0 for decibels or a shape in
// decibels), and for levels of a quantity with no decibels other than unit.
void ConvertLevels(std::vector<double>& values, Scale eScale, Levels eLevels);

// The values of a source as ConvertLevels makes them, read piece by piece:
// every value is checked (and for unit the lowest and the highest found) in
// one pass when it is made, which throws as ConvertLevels. The source must
// outlive it.
class LevelledValues final : public ValueSource {
public:
  LevelledValues(const ValueSource& values, Scale eScale, Levels eLevels);
  std::uint64_t Size() const override { return m_values.Size(); }
  void Read(std::uint64_t k, std::size_t n, double* out) const override;

private:
  // v in the measure of the levels: decibels for unit and db of levels, v
  // itself for values with no decibels.
  double Measure(double v) const;
  double Map(double v) const;

  const ValueSource& m_values;
  Scale m_eScale;
  Levels m_eLevels;
  double m_dLo = 0.0, m_dSpan = 0.0;  // unit: the lowest measure and the span
};

}  // namespace exports
