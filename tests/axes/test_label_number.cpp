// The numbers tick labels say, as OCR gives their text.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "LabelNumber.h"

namespace {

TEST(LabelNumberTest, ReadsTheWaysChartsWriteNumbers) {
  const struct {
    const char* text;
    double value;
    // True where the text is written with an exponent or a power of ten, whatever its value:
    // "1e-3" and "0,001" give the same number, but only the first sets it.
    bool bPower;
  } cases[] = {
      {"0", 0, false},          {"12", 12, false},        {"2.5", 2.5, false},     {"2,5", 2.5, false},
      {".5", 0.5, false},       {"-1", -1, false},        {"\u22120.25", -0.25, false},  // Unicode minus
      {"\u20133", -3, false},   {"- 4,0", -4, false},     {"+7", 7, false},
      {"1e-3", 1e-3, true},     {"2.5E2", 250, true},     {"1e\u22122", 1e-2, true},
      {"10^3", 1e3, true},      {"10^-2", 1e-2, true},    {"10\u00b3", 1e3, true},     // superscript digits
      {"10\u207b\u00b9", 0.1, true},  {"2x10^3", 2e3, true},    {"2\u00d710\u2074", 2e4, true},
      {"0,001", 0.001, false},
  };
  for (const auto& c : cases) {
    const std::optional<axes::LabelNumber> n = axes::ParseLabelNumber(c.text);
    // Stops here on a refused text, since the lines below dereference n.
    ASSERT_TRUE(n) << c.text;
    EXPECT_DOUBLE_EQ(n->value, c.value) << c.text;
    EXPECT_EQ(n->bPower, c.bPower) << c.text;
  }
}

// Besides plain non-numbers this covers a leading zero ("05"), a point with no digit after it
// ("1."), a base other than ten ("3^2") and a value beyond the range of a double ("1e400").
TEST(LabelNumberTest, RefusesWhatIsNoNumberOrAMisreadOne) {
  for (const char* text : {"", "-", "abc", "1.2.3", "1,5.0", "05", "007", "1 2x", "10^", "3^2", "x10^2",
                           "1e", "1.", "\u00b0", "12%", "1e400"})
    EXPECT_FALSE(axes::ParseLabelNumber(text)) << text;
}

}  // namespace
