/*
 * A trace becomes an envelope, either copied as it is or stretched to a decibel range and turned
 * into power. The first tests check that mapping, the state of the output block afterwards, and
 * ranges too large for a double. The rest check number reading: TextToDouble takes what it can
 * from the start of a text under the locale in the environment, while ParseNumber is given its
 * separator and refuses leftovers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "BlockTestUtil.h"
#include "core/Envelope.h"
#include "core/Number.h"

using D = std::vector<double>;

namespace {

// Decibels to power, 10^(0.1 x). The results are compared with ==, so expected values must round
// exactly as the envelope's do.
D Power(std::initializer_list<double> db) {
  D out;
  for (double x : db) out.push_back(std::pow(10.0, 0.1 * x));
  return out;
}

D Shape(std::initializer_list<double> trace, double dRange, bool bDecibel) {
  blk::Block out;
  EXPECT_TRUE(ShapeEnvelope(out, MakeBlock(trace), dRange, bDecibel));
  return Values(out);
}

// Runs the body with LC_ALL set to locale, restoring the previous value.
class InLocale {
public:
  // The old value is copied before setenv, which may invalidate the pointer from getenv. m_bHad
  // tells an unset variable from an empty one, so the destructor can unset it again. Only the
  // environment changes; setlocale is not called.
  explicit InLocale(const char* locale) {
    if (const char* old = std::getenv("LC_ALL")) m_old = old, m_bHad = true;
    ::setenv("LC_ALL", locale, 1);
  }
  ~InLocale() {
    if (m_bHad) ::setenv("LC_ALL", m_old.c_str(), 1);
    else ::unsetenv("LC_ALL");
  }

private:
  std::string m_old;
  bool m_bHad = false;
};

}  // namespace

TEST(ShapeEnvelope, DecibelMapping) {
  // Shift to [0, 1, 2], factor 30, then powers of [0, 30, 60] dB.
  EXPECT_EQ(Shape({1, 2, 3}, 60, true), Power({0, 30, 60}));
  EXPECT_DOUBLE_EQ(Shape({1, 2, 3}, 60, true)[2], 1e6);
  // Zero columns are the lowest point: power 1.
  EXPECT_EQ(Shape({0, 4, 2, 0}, 20, true), Power({0, 20, 10, 0}));
  // The shift comes before the scaling: factor 40 / 3 applied to [0, 1, 3].
  const double f = 40.0 / 3;
  // The lowest value, 2, is taken off first, leaving a span of 3 to stretch over 40 dB.
  EXPECT_EQ(Shape({2, 3, 5}, 40, true), Power({0 * f, 1 * f, 3 * f}));
}

TEST(ShapeEnvelope, PlainCopies) {
  EXPECT_EQ(Shape({1, 2, 3}, 60, false), D({1, 2, 3}));
  EXPECT_EQ(Shape({5, 5, 5}, 60, true), D({5, 5, 5}));  // flat: no conversion to power
  EXPECT_EQ(Shape({1, 2, 3}, 0, true), D({1, 2, 3}));
  // Negative zero equals zero, so it too means no range and a plain copy.
  EXPECT_EQ(Shape({1, 2, 3}, -0.0, true), D({1, 2, 3}));
}

TEST(ShapeEnvelope, TheTraceStaysAndTheOutputIsRebuilt) {
  const blk::Block trace = MakeBlock({1, 2, 3});
  blk::Block out = MakeBlock({7, 7, 7, 7, 7});
  // A size of 5 and an origin of 2 would show up below if anything of the old block were kept.
  out.Origin() = 2.0;
  ASSERT_TRUE(ShapeEnvelope(out, trace, 60, true));
  EXPECT_EQ(out.GetSize(), 3);
  EXPECT_EQ(out.Origin(), 0.0);
  EXPECT_EQ(Values(trace), D({1, 2, 3}));
}

TEST(ShapeEnvelope, EmptyTraceLeavesTheOutput) {
  blk::Block out = MakeBlock({4, 5});
  EXPECT_FALSE(ShapeEnvelope(out, blk::Block(), 60, true));
  EXPECT_EQ(Values(out), D({4, 5}));
}

TEST(ShapeEnvelope, PowersBeyondTheDoubleRangeAreAnError) {
  blk::Block out;
  // The upper point becomes 4000 dB, a power of 10^400, past the largest double of about 1.8e308.
  EXPECT_THROW(ShapeEnvelope(out, MakeBlock({1, 2}), 4000, true), blk::FloatingPointError);
  EXPECT_NO_THROW(ShapeEnvelope(out, MakeBlock({1, 2}), -4000, true));  // tends to 0, no fault
}

TEST(TextToDouble, InACommaAndAPointLocale) {
  const struct {
    const char* text;
    double comma, point;  // the result with "," and with "." as the decimal separator
  } cases[] = {
      {"60", 60, 60},
      {"", 0, 0},
      {"abc", 0, 0},
      {"1e2", 100, 100},
      {"2.5 dB", 2.5, 2.5},
      {"0,5", 0.5, 0},
      {"0.5", 0.5, 0.5},
      {"  0,25  ", 0.25, 0},
      {"-1,5e1", -15, -1},
      {"+.5", 0.5, 0.5},
      {"5,", 5, 5},
      {"1e", 1, 1},
      {"1,5,6", 1, 1},
      {"1.5.6", 1.5, 1.5},
      {"inf", 0, 0},
      {"nan", 0, 0},
      {"0x10", 0, 0},
      {"0.1", 0.1, 0.1},
      {"1e-2 ", 0.01, 0.01},
  };
  for (const char* locale : {"de_DE.UTF-8", "en_US.UTF-8"}) {
    const InLocale in(locale);
    // A point is read as the separator in both locales, a comma only in the German one, and there
    // "1,5,6" with its two commas still gives 1.
    const bool bComma = locale[0] == 'd';
    for (const auto& c : cases)
      EXPECT_EQ(TextToDouble(c.text), bComma ? c.comma : c.point) << locale << " \"" << c.text << '"';
  }
}

TEST(ParseNumber, AcceptsOnlyAWholeNumber) {
  EXPECT_EQ(ParseNumber(" 2 ", '.'), 2.0);
  EXPECT_EQ(ParseNumber("-0,75", ','), -0.75);
  EXPECT_EQ(ParseNumber("3E+2", '.'), 300.0);
  for (const char* bad : {"", " ", "1.5x", "0,5", "e5", ".", "-", "1e", "1e+", "inf", "nan", "0x1p3", "1 2"})
    EXPECT_FALSE(ParseNumber(bad, '.').has_value()) << '"' << bad << '"';
  // Too large a number is still a number and comes back as infinity, though the word "inf" is
  // refused, so callers needing a finite value must test for it.
  EXPECT_TRUE(std::isinf(*ParseNumber("1e999", '.')));
}
