// A curve of the curve finder chosen in the options, as the window ticks it
// and trace --curve N traces it: the same trace, its origin in the envelope,
// the choice left by a region or a pen picked, and a mask that hides a curve.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "DrawTestUtil.h"
#include "core/Curves.h"
#include "core/Mask.h"
#include "core/OptionRules.h"
#include "core/Run.h"

namespace {

// Two series in a box: orange above (curve 1), blue below (curve 2).
pic::TBitmap Chart() {
  drawing::Drawing d(160, 100);
  d.Frame(8, 4, 155, 92, drawing::kBlack);
  d.Curve([](double x) { return 70 + 8 * std::sin(x / 11.0); }, 12, 151, 2.5, drawing::Rgb(31, 119, 180));
  d.Curve([](double x) { return 30 + 8 * std::sin(x / 13.0); }, 12, 151, 2.5, drawing::Rgb(255, 127, 14));
  return d.Bitmap();
}

std::vector<double> Values(const blk::Block& b) { return {b.Data(), b.Data() + b.GetSize()}; }

}  // namespace

TEST(ChosenCurve, IsTracedAsTheCurveFinderTracesIt) {
  const pic::TBitmap chart = Chart();
  const curves::Found found = curves::FindCurves(chart);
  ASSERT_EQ(found.curves.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const trace::TraceResult want = curves::TraceFound(chart, found, i);
    core::Result got = core::Run(chart, {core::WithCurves({}, {i}), {}});
    EXPECT_EQ(Values(got.traced.trace), Values(want.trace)) << i;
    EXPECT_EQ(got.traced.region, want.region);
    // Trimmed to the curve's columns: the envelope starts at the first.
    EXPECT_EQ(got.envelope.Origin(), want.iOrigin) << i;
    EXPECT_GT(want.iOrigin, 0);
  }
  const auto past = [&] { core::Trace(chart, core::WithCurves({}, {2})); };
  EXPECT_THROW(past(), std::invalid_argument);
}

TEST(ChosenCurve, ARegionOrAPenPickedLeavesTheCurves) {
  const trace::TraceOptions ticked = core::WithCurves({}, {1, 0});
  EXPECT_TRUE(core::WithRegion(ticked, {1, 1, 4, 4}).curves.empty());
  EXPECT_TRUE(core::WithWholePicture(ticked).curves.empty());
  EXPECT_TRUE(core::WithPen(ticked, 0xFF).curves.empty());
  EXPECT_TRUE(core::WithDarkPixels(ticked).curves.empty());
  EXPECT_TRUE(core::WithAuto(ticked, true).curves.empty());
  EXPECT_EQ(core::WithEdge(ticked, trace::Edge::kBottom).curves, ticked.curves);
}

// The upper series masked out: the one curve left is the lower one.
TEST(ChosenCurve, AMaskedCurveIsNotFound) {
  const pic::TBitmap chart = Chart();
  auto mask = std::make_shared<trace::Mask>(chart.Width(), chart.Height());
  for (int y = 15; y <= 45; ++y)
    for (int x = 9; x <= 154; ++x) mask->Set(x, y, true);
  const trace::TraceOptions masked = core::WithMask(core::WithCurves({}, {0}), mask);
  const trace::TraceResult lower = core::Trace(chart, core::WithCurves({}, {1}));
  EXPECT_EQ(Values(core::Trace(chart, masked).trace), Values(lower.trace));
  EXPECT_THROW(core::Trace(chart, core::WithCurves(masked, {1})), std::invalid_argument);
  // A mask that masks nothing is none.
  EXPECT_EQ(core::WithMask({}, std::make_shared<trace::Mask>(4, 4)).mask, nullptr);
}
