// An axis fitted to labels placed at their marks where found and at their
// middles: the middles' bias taken out where marks show it, never an axis
// extrapolated through two near marks.
#include <gtest/gtest.h>

#include <vector>

#include "PlacedFit.h"

namespace {

using axes::Placed;

TEST(PlacedFitTest, TheMiddlesBiasIsTakenOutWhereMarksShowIt) {
  // A y axis 0 .. 4, ticks at 300 - 50 v; every middle 1.5 lower (a label
  // centred on its text, not its tick); marks found at 0 and 2 only.
  std::vector<Placed> placed;
  for (int v = 0; v <= 4; ++v) {
    const double tick = 300.0 - 50.0 * v;
    placed.push_back({tick + 1.5, v % 2 == 0 && v < 4 ? std::optional(tick) : std::nullopt, double(v)});
  }
  const core::AxisCalibration y = axes::FitPlaced(placed, "y");
  EXPECT_NEAR(y.ValueAt(100.0), 4.0, 1e-9);
  EXPECT_NEAR(y.ValueAt(300.0), 0.0, 1e-9);
}

TEST(PlacedFitTest, TwoNearMarksThatDisagreeAreNotExtrapolated) {
  // An x axis 0 .. 5, middles exactly at 100 + 60 v; marks at 0 and 1 only,
  // the second two pixels off (a stroke of the curve, say): the axis is the
  // middles', not the line through the marks (4.84 at 400).
  std::vector<Placed> placed;
  for (int v = 0; v <= 5; ++v) placed.push_back({100.0 + 60.0 * v, std::nullopt, double(v)});
  placed[0].mark = 100.0;
  placed[1].mark = 162.0;
  const core::AxisCalibration x = axes::FitPlaced(placed, "x");
  EXPECT_NEAR(x.ValueAt(400.0), 5.0, 1e-9);
}

}  // namespace
