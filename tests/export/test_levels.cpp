// The values of an export in the levels a player takes, worked out by hand:
// the power ratios 1, 100, 10^4 are the amplitudes 1, 10, 100, the levels
// 0, 20, 40 dB and the drawn shape 0, 0.5, 1.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "export/Levels.h"
#include "picture/Error.h"

using exports::Levels;
using exports::Scale;
using D = std::vector<double>;

namespace {

// ConvertLevels works in place, so values is taken by copy and the table of cases stays unchanged.
D Converted(D values, Scale eScale, Levels eLevels) {
  exports::ConvertLevels(values, eScale, eLevels);
  return values;
}

// The reason of the error that converting values throws, or "" for none.
std::string Refusal(D values, Scale eScale, Levels eLevels) {
  // Only imgenv::Error counts as a refusal; an exception of another type passes through and fails
  // the test.
  try {
    exports::ConvertLevels(values, eScale, eLevels);
  } catch (const imgenv::Error& e) {
    return e.Reason();
  }
  return "";
}

}  // namespace

TEST(Levels, EachScaleInEachLevel) {
  // For kUnit the lowest value becomes 0 and the highest 1, measured in dB for power and
  // amplitude: powers 0.01, 1, 100 are -20, 0, 20 dB, so the middle is 20 / 40 = 0.5. Linear
  // values are measured as they are: 0 in -2 .. 6 is 2 / 8 = 0.25. Equal values have no range to
  // divide by and give 0.
  const struct {
    Scale eScale;
    D values;
    Levels eLevels;
    D expected;
  } cases[] = {
      {Scale::kPower, {1, 100, 1e4}, Levels::kPower, {1, 100, 1e4}},
      {Scale::kPower, {1, 100, 1e4}, Levels::kAmplitude, {1, 10, 100}},
      {Scale::kPower, {1, 100, 1e4}, Levels::kDb, {0, 20, 40}},
      {Scale::kPower, {1, 100, 1e4}, Levels::kUnit, {0, 0.5, 1}},
      // The shape in decibels whatever the lowest level.
      {Scale::kPower, {0.01, 1, 100}, Levels::kUnit, {0, 0.5, 1}},
      {Scale::kAmplitude, {1, 10, 100}, Levels::kPower, {1, 100, 1e4}},
      {Scale::kAmplitude, {1, 10, 100}, Levels::kAmplitude, {1, 10, 100}},
      {Scale::kAmplitude, {1, 10, 100}, Levels::kDb, {0, 20, 40}},
      {Scale::kAmplitude, {1, 10, 100}, Levels::kUnit, {0, 0.5, 1}},
      // Values with no decibels, such as heights: their own shape.
      {Scale::kLinear, {-2, 0, 6}, Levels::kUnit, {0, 0.25, 1}},
      {Scale::kLinear, {3, 3}, Levels::kUnit, {0, 0}},
      {Scale::kPower, {5, 5}, Levels::kUnit, {0, 0}},
  };
  for (const auto& c : cases) {
    const D got = Converted(c.values, c.eScale, c.eLevels);
    // Stops here on a wrong size, because the loop below indexes both vectors by the same k.
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t k = 0; k < got.size(); ++k)
      EXPECT_DOUBLE_EQ(got[k], c.expected[k]) << int(c.eScale) << " " << int(c.eLevels) << " " << k;
  }
}

TEST(Levels, ValuesWithoutSuchALevelAreRefused) {
  // The number in a reason is the position in the list, counted from 0, not the value itself: {1,
  // -1} is refused for value 1. Linear values are refused for the pairing of scale and level, so
  // no position is named.
  const struct {
    Scale eScale;
    D values;
    Levels eLevels;
    const char* reason;
  } cases[] = {
      {Scale::kPower, {1, -1}, Levels::kAmplitude, "value 1 is negative: a power ratio below 0 has no amplitude"},
      {Scale::kPower, {0, 1}, Levels::kDb, "value 0 is 0: a level of 0 or below has no decibels"},
      {Scale::kAmplitude, {1, -2}, Levels::kUnit, "value 1 is negative: a level of 0 or below has no decibels"},
      {Scale::kLinear, {1, 2}, Levels::kDb,
       "the values are no levels (linear values) and have no db levels; only unit: 0 .. 1"},
      {Scale::kLinear, {1, 2}, Levels::kPower,
       "the values are no levels (linear values) and have no power levels; only unit: 0 .. 1"},
  };
  // Whole messages are compared, so a change of wording in ConvertLevels has to be made here too.
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.values, c.eScale, c.eLevels), c.reason);
  // Power to power needs no root and no logarithm, so neither the negative value nor the 0 is a
  // reason to refuse.
  EXPECT_EQ(Refusal({-1, 0}, Scale::kPower, Levels::kPower), "") << "power ratios stay as they are";
}

TEST(Levels, NamesAndUnits) {
  EXPECT_EQ(exports::LevelsNamed("db"), Levels::kDb);
  EXPECT_EQ(exports::LevelsNamed("unit"), Levels::kUnit);
  // Names match by exact case: "db" is the name to ask for, while "dB" is only the unit that
  // UnitOf prints.
  EXPECT_EQ(exports::LevelsNamed("dB"), std::nullopt);
  EXPECT_STREQ(exports::UnitOf(Levels::kDb), "dB");
  EXPECT_STREQ(exports::UnitOf(Levels::kAmplitude), "");
  // The longest unit accepted here has 16 characters; the list below ends with one of 17.
  for (const char* unit : {"V", "dB", "m/s^2", "%", "Pa(rms)", "0123456789abcdef"})
    EXPECT_TRUE(exports::IsPlainUnit(unit)) << unit;
  // Refused are an empty unit, white space, the separators comma and semicolon, quotes,
  // backslashes and bytes outside ASCII.
  for (const char* unit : {"", "a b", "a,b", "a;b", "\"", "a\\b", "\t", "\xC2\xB5" "s", "0123456789abcdefg"})
    EXPECT_FALSE(exports::IsPlainUnit(unit)) << unit;
}
