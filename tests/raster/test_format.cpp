#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "raster/FormatFloat.h"

using raster::FormatGeneral;

namespace {

struct FormatCase {
  double value;
  int precision;
  const char* text;
};

// With a point as separator.
const FormatCase kCases[] = {
    {1234.5, 8, "1234.5"},
    {1234.5, 15, "1234.5"},
    {0.0001, 8, "0.0001"},
    {0.0001, 15, "0.0001"},
    {0.00001, 8, "1E-5"},
    {0.00001, 15, "1E-5"},
    {123456789, 8, "1.2345679E8"},
    {123456789, 15, "123456789"},
    {1.0 / 3.0, 8, "0.33333333"},
    {1.0 / 3.0, 15, "0.333333333333333"},
    {-0.25, 8, "-0.25"},
    {-0.25, 15, "-0.25"},
    // Zero, signs and the plain range: -3 <= E <= P.
    {0.0, 8, "0"},
    {-0.0, 8, "0"},
    {12345678, 8, "12345678"},
    {120000000, 8, "1.2E8"},
    {100, 8, "100"},
    {-0.000123, 8, "-0.000123"},
    {1e100, 15, "1E100"},
    {-2.5e-300, 8, "-2.5E-300"},
    {4.9406564584124654e-324, 8, "4.9406565E-324"},
    {1.7976931348623157e308, 15, "1.79769313486232E308"},
    // Halves away from zero, decided on the exact binary value.
    {0.125, 2, "0.13"},
    {-0.125, 2, "-0.13"},
    {2.5, 1, "3"},
    {1.5, 1, "2"},
    {0.15, 1, "0.1"},  // the double lies below 0.15
    {1.25, 2, "1.3"},
    // Carries into a new digit.
    {9.99999999, 8, "10"},
    {-99999999.5, 8, "-1E8"},
    {0.000999999999, 8, "0.001"},
    // Precision outside 1 .. 18 is clamped.
    {1.0 / 3.0, 0, "0.3"},
    {1.0 / 3.0, 40, "0.333333333333333315"},
    {std::numeric_limits<double>::infinity(), 8, "INF"},
    {-std::numeric_limits<double>::infinity(), 8, "-INF"},
    {std::nan(""), 8, "NAN"},
};

std::string WithComma(std::string s) {
  for (char& ch : s)
    if (ch == '.') ch = ',';
  return s;
}

}  // namespace

TEST(FormatGeneral, Table) {
  for (const FormatCase& c : kCases) {
    EXPECT_EQ(FormatGeneral(c.value, c.precision, '.'), c.text)
        << c.value << " with " << c.precision << " digits";
    EXPECT_EQ(FormatGeneral(c.value, c.precision, ','), WithComma(c.text));
  }
}

// The separator comes from the user's locale settings, read at each call.
TEST(FormatGeneral, UsesTheLocaleSeparator) {
  ASSERT_EQ(setenv("LC_ALL", "de_DE.UTF-8", 1), 0);
  EXPECT_EQ(FormatGeneral(1234.5, 8), "1234,5");
  EXPECT_EQ(FormatGeneral(123456789, 8), "1,2345679E8");
  EXPECT_EQ(FormatGeneral(1.0 / 3.0, 15), "0,333333333333333");
  EXPECT_EQ(FormatGeneral(100, 8), "100");
  ASSERT_EQ(setenv("LC_ALL", "en_US.UTF-8", 1), 0);
  EXPECT_EQ(FormatGeneral(1234.5, 8), "1234.5");
  EXPECT_EQ(FormatGeneral(-0.25, 15), "-0.25");
  unsetenv("LC_ALL");
}
