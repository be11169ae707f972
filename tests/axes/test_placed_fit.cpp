// An axis fitted to labels placed at their marks where found and at their
// middles: the middles' bias taken out where marks show it, never an axis
// extrapolated through two near marks.
#include <gtest/gtest.h>

#include <vector>

#include "PlacedFit.h"
#include "axes/ReadAxes.h"

namespace {

using axes::Placed;

TEST(PlacedFitTest, TheMiddlesBiasIsTakenOutWhereMarksShowIt) {
  // A y axis 0 .. 4, ticks at 300 - 50 v; every middle 1.5 lower (a label
  // centred on its text, not its tick); marks found at 0 and 2 only.
  std::vector<Placed> placed;
  for (int v = 0; v <= 4; ++v) {
    const double tick = 300.0 - 50.0 * v;
    placed.push_back({tick + 1.5, v % 2 == 0 && v < 4 ? std::optional(tick) : std::nullopt, double(v), 12.0});
  }
  const core::AxisCalibration y = axes::FitPlaced(placed, "y", 90.0, 310.0);
  EXPECT_NEAR(y.ValueAt(100.0), 4.0, 1e-9);
  EXPECT_NEAR(y.ValueAt(300.0), 0.0, 1e-9);
}

TEST(PlacedFitTest, TwoNearMarksThatDisagreeAreNotExtrapolated) {
  // An x axis 0 .. 5, middles exactly at 100 + 60 v; marks at 0 and 1 only,
  // the second two pixels off (a stroke of the curve, say): the axis is the
  // middles', not the line through the marks (4.84 at 400).
  std::vector<Placed> placed;
  for (int v = 0; v <= 5; ++v) placed.push_back({100.0 + 60.0 * v, std::nullopt, double(v), 8.0});
  placed[0].mark = 100.0;
  placed[1].mark = 162.0;
  const core::AxisCalibration x = axes::FitPlaced(placed, "x", 100.0, 400.0);
  EXPECT_NEAR(x.ValueAt(400.0), 5.0, 1e-9);
}

TEST(PlacedFitTest, MiddlesAloneAreRefusedWhereTheyPlaceTheAxisLoosely) {
  // Labels 0 .. 3 of an x axis with no marks, middles 60 apart, text 12
  // high (a middle may be 1.2 off): across an axis they span they place it well enough; on
  // an axis reaching 60 beyond the last (a small chart whose labels stop
  // short of its ends), its end may be 2.0 off, more than a pixel and a half.
  std::vector<Placed> placed;
  for (int v = 0; v <= 3; ++v) placed.push_back({100.0 + 60.0 * v, std::nullopt, double(v), 12.0});
  EXPECT_NEAR(axes::FitPlaced(placed, "x", 100.0, 280.0).ValueAt(280.0), 3.0, 1e-9);
  try {
    axes::FitPlaced(placed, "x", 100.0, 340.0);
    ADD_FAILURE() << "placed";
  } catch (const axes::Unreadable& e) {
    EXPECT_STREQ(e.what(), "--axes auto: the x axis's labels cannot be read: no tick marks found, and the labels' "
                           "middles place it only to within 2.0 pixels");
  }
  // Middles scattered by a pixel about their line (1.5 off and back) may be
  // two off anywhere.
  placed[1].middle += 1.5, placed[2].middle -= 1.5;
  EXPECT_THROW(axes::FitPlaced(placed, "x", 100.0, 280.0), axes::Unreadable);
}

}  // namespace
