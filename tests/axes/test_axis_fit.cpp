// An axis fitted to its ticks: linear or log from the labels, misread
// labels left out, refused rather than guessed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AxisFit.h"

namespace {

using axes::Tick;

// Ticks at pixels p0, p0 + step, ... with the given values.
std::vector<Tick> Ticks(double p0, double step, const std::vector<double>& values) {
  std::vector<Tick> t;
  for (std::size_t i = 0; i < values.size(); ++i) t.push_back({p0 + step * static_cast<double>(i), values[i]});
  return t;
}

TEST(AxisFitTest, LinearOrLogAsTheLabelsSay) {
  const struct {
    const char* name;
    std::vector<Tick> ticks;
    bool bRising, bLog;
    double pixel, value;  // a pixel and the value the fit must give there
  } cases[] = {
      {"x from 0 to 20", Ticks(40, 50, {0, 5, 10, 15, 20}), true, false, 65, 2.5},
      {"y from -1 to 1 upwards", Ticks(300, -60, {-1, -0.5, 0, 0.5, 1}), false, false, 270, -0.75},
      {"decades upwards", Ticks(400, -100, {0.01, 0.1, 1, 10}), false, true, 350, std::sqrt(0.001)},
      {"powers of two are no decades but log", Ticks(0, 30, {1, 2, 4, 8, 16}), true, true, 45, std::sqrt(8.0)},
      {"1 2 3 stays linear", Ticks(0, 30, {1, 2, 3, 4}), true, false, 45, 2.5},
  };
  for (const auto& c : cases) {
    std::string why;
    const auto axis = axes::FitAxis(c.ticks, c.bRising, &why);
    ASSERT_TRUE(axis) << c.name << ": " << why;
    EXPECT_EQ(axis->bLog, c.bLog) << c.name;
    EXPECT_NEAR(axis->ValueAt(c.pixel), c.value, 1e-9 * std::max(1.0, std::abs(c.value))) << c.name;
  }
}

TEST(AxisFitTest, MisreadLabelsAreLeftOut) {
  // "15" read as "16"; "0.5" read as "5" (its point lost): off the line.
  const struct {
    std::vector<double> values;
    double at170;
  } cases[] = {{{0, 5, 10, 16, 20, 25}, 20}, {{0, 5, 1, 1.5, 2, 2.5}, 2}};
  for (const auto& c : cases) {
    std::string why;
    const auto axis = axes::FitAxis(Ticks(10, 40, c.values), true, &why);
    ASSERT_TRUE(axis) << why;
    EXPECT_FALSE(axis->bLog);
    EXPECT_NEAR(axis->ValueAt(170), c.at170, 1e-9);
  }
  // A tick a tenth of a step off its place is left out too.
  std::vector<Tick> ticks = Ticks(10, 100, {0, 1, 2, 3, 4});
  ticks[2].pixel += 10;
  std::string why;
  const auto axis = axes::FitAxis(ticks, true, &why);
  ASSERT_TRUE(axis) << why;
  EXPECT_NEAR(axis->ValueAt(410), 4, 1e-9);
  EXPECT_NEAR(axis->ValueAt(210), 2, 1e-9);
}

TEST(AxisFitTest, RefusesRatherThanGuesses) {
  const struct {
    const char* name;
    std::vector<Tick> ticks;
    bool bRising;
    const char* why;
  } cases[] = {
      {"two labels", Ticks(0, 50, {0, 1}), true, "2 tick labels read, 3 needed"},
      {"no scale", Ticks(0, 50, {3, 1, 4, 1, 5}), true, "do not lie on one scale"},
      {"half misread", Ticks(0, 50, {0, 1, 2, 7, 9, 11}), true, "do not lie on one scale"},
      {"y labels growing downwards", Ticks(0, 50, {0, 1, 2, 3}), false, "run the wrong way"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(axes::FitAxis(c.ticks, c.bRising, &why)) << c.name;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
  }
}

}  // namespace
