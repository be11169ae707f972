// The offset or multiplier text beside an axis, as OCR gives its text.
#include <gtest/gtest.h>

#include <optional>

#include "OffsetText.h"

namespace {

TEST(OffsetTextTest, ReadsMultipliersAndOffsets) {
  const struct {
    const char* text;
    double scale, shift;
  } cases[] = {
      {"1e3", 1e3, 0},           {"1e-5", 1e-5, 0},         {"1e\u22125", 1e-5, 0},  // Unicode minus
      {"x10^3", 1e3, 0},         {"\u00d710^-6", 1e-6, 0},  {"\u00d710\u2074", 1e4, 0},
      {"+1.5e4", 1, 1.5e4},      {"\u22122", 1, -2},        {"1e-3+1.5", 1e-3, 1.5},
      {"x10^-3+1.5x10^4", 1e-3, 1.5e4},
  };
  for (const auto& c : cases) {
    const std::optional<axes::AxisOffset> o = axes::ParseOffsetText(c.text);
    ASSERT_TRUE(o) << c.text;
    EXPECT_DOUBLE_EQ(o->scale, c.scale) << c.text;
    EXPECT_DOUBLE_EQ(o->shift, c.shift) << c.text;
  }
}

TEST(OffsetTextTest, RefusesWhatIsNoOffsetText) {
  // A number without a sign or a power ("5" for a dropped "1e"), a
  // multiplier that is no power of ten, a power without its base, letters,
  // nothing, a sign with no number.
  for (const char* text : {"5", "2e3", "x3^4", "e-5", "10^", "Envelope", "", "+", "1e3+", "x10"})
    EXPECT_FALSE(axes::ParseOffsetText(text)) << text;
}

}  // namespace
