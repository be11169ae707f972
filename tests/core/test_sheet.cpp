// The sheet stage before the trace: a sheet photographed at an angle
// flattened, a crooked scan turned straight, the scanner bed around it left
// out, a mostly transparent picture's opaque parts taken for the ink; and a
// picture that is none of these traced as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "BlockTestUtil.h"
#include "PngFixture.h"
#include "SheetFixture.h"
#include "core/OptionRules.h"
#include "core/Run.h"
#include "core/Sheet.h"

namespace {

// The distance from p to the segment from a to b.
double ToSegment(P p, P a, P b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double Wave(double x) { return 50 + 25 * std::sin(2 * kPi * x / 120); }

// The plain trace: the first dark pixel from the top of each column.
blk::Block Traced(const pic::TBitmap& bitmap, const trace::TraceOptions& options) {
  return core::Trace(bitmap, options).trace;
}

trace::TraceOptions SheetAuto() { return core::WithSheetAuto({}); }

}  // namespace

// A sheet photographed at an angle: a curve drawn on a flat sheet, warped by
// a known homography onto a dark table. Its corners are found where they
// are, and the flattened sheet's columns give the curve as drawn, scaled to
// the flattened size, to within a pixel.
TEST(Sheet, APhotographedSheetIsFlattenedAndTracedBackToWithinAPixel) {
  constexpr int kW = 200, kH = 100;
  const std::array<P, 4> quad = {P{40, 25}, P{265, 42}, P{250, 182}, P{28, 165}};
  const auto back = Homography(quad, Edges(kW, kH));
  const pic::TBitmap photo = Render(300, 200, [&](double x, double y) {
    return Sheet(back({x, y}), kW, kH, Wave, kBlack, 0x464646);
  });

  const std::optional<trace::Corners> found = sheet::FindCorners(photo);
  ASSERT_TRUE(found);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(found->xy[2 * i], quad[i].x, 0.5) << "corner " << i;
    EXPECT_NEAR(found->xy[2 * i + 1], quad[i].y, 0.5) << "corner " << i;
  }

  // The flattened size from the edges' lengths: the longer of each pair.
  auto length = [&](std::size_t a, std::size_t b) { return std::hypot(quad[a].x - quad[b].x, quad[a].y - quad[b].y); };
  const int width = static_cast<int>(std::lround(std::max(length(0, 1), length(3, 2))));
  const int height = static_cast<int>(std::lround(std::max(length(0, 3), length(1, 2))));
  trace::Corners given;
  for (std::size_t i = 0; i < 4; ++i) given.xy[2 * i] = quad[i].x, given.xy[2 * i + 1] = quad[i].y;
  const struct {
    const char* what;
    trace::TraceOptions options;
  } cases[] = {{"found", SheetAuto()}, {"given", core::WithSheet({}, given)}};
  for (const auto& c : cases) {
    const trace::TraceResult r = core::Trace(photo, c.options);
    ASSERT_EQ(r.trace.GetSize(), width) << c.what;
    EXPECT_EQ(r.region.height, height) << c.what;
    EXPECT_NE(r.prepared.find("sheet "), std::string::npos) << c.what;
    for (int u = 3; u < width - 3; ++u) {
      // The stroke's top edge on the drawn sheet, in the flattened one.
      const double x = (u + 0.5) / width * kW - 0.5;
      const double top = (Wave(x) - 1.5 + 0.5) / kH * height - 0.5;
      // The first row whose pixel lies mostly below that edge.
      ASSERT_NEAR(r.trace[u], height - top - 0.5, 1.0) << c.what << " column " << u;
    }
  }
}

// A scan put in crooked by 7 degrees on a white bed: no sheet edge to find,
// but its frame and ruled lines give the angle, and the red curve traced on
// the straightened scan is the one of the straight drawing.
TEST(Sheet, ACrookedScanIsDeskewedByItsRuledLines) {
  constexpr int kW = 240, kH = 160;
  const pic::TBitmap straight = Render(kW, kH, [&](double x, double y) -> std::uint32_t {
    const bool bFrame = (std::abs(x - 12) <= 1 || std::abs(x - 227) <= 1 || std::abs(y - 12) <= 1 ||
                         std::abs(y - 147) <= 1) && x >= 11 && x <= 228 && y >= 11 && y <= 148;
    const bool bRule = x > 12 && x < 227 && std::fmod(y - 12, 27) < 1 && y > 12 && y < 147;
    if (std::abs(y - (80 + 30 * std::sin(2 * kPi * x / 150))) <= 1.5 && x > 14 && x < 225) return kRed;
    return bFrame ? kBlack : bRule ? 0x646464 : kWhite;
  });
  const pic::TBitmap crooked = TurnedPicture(straight, 7.0, kWhite);

  const std::optional<double> skew = sheet::FindSkew(crooked);
  ASSERT_TRUE(skew);
  EXPECT_NEAR(*skew, 7.0, 0.1);
  EXPECT_FALSE(sheet::FindSkew(straight)) << "a straight scan is left as it is";

  trace::TraceOptions red = core::WithPen({}, kRed);
  const blk::Block want = Traced(straight, red);
  red.bSheetAuto = true;
  const trace::TraceResult got = core::Trace(crooked, red);
  EXPECT_NE(got.prepared.find("deskewed 7.0"), std::string::npos) << got.prepared;
  ASSERT_EQ(got.trace.GetSize(), want.GetSize());
  for (int x = 20; x < kW - 20; ++x) ASSERT_NEAR(got.trace[x], want[x], 1.0) << "column " << x;
}

// A scan put in crooked on a dark bed, the sheet as large as the scan: the
// bed shows in the corners. The sheet's edges are found there, and the
// trace of the straightened sheet is the curve's in every column, and
// nothing where the sheet has no curve (the bed in the corners would be
// the top row there).
TEST(Sheet, TheScannerBedAroundACrookedScanIsNotTraced) {
  constexpr int kW = 240, kH = 160;
  // The curve stops short of the sides, which the turn takes beyond the picture.
  const pic::TBitmap straight = Render(kW, kH, [&](double x, double y) {
    if (x < 20 || x > kW - 20) return kWhite;
    return Sheet({x, y}, kW, kH, [](double v) { return 90 + 40 * std::sin(2 * kPi * v / 200); }, kBlack, kWhite);
  });
  const pic::TBitmap crooked = TurnedPicture(straight, -5.0, 0x282828);

  const std::optional<trace::Corners> corners = sheet::FindCorners(crooked);
  ASSERT_TRUE(corners);
  const trace::Corners turned = sheet::Turned(straight, -5.0);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(corners->xy[i], turned.xy[i], 1.0) << i;

  const blk::Block want = Traced(straight, {});
  const blk::Block got = Traced(crooked, SheetAuto());
  ASSERT_EQ(got.GetSize(), want.GetSize());
  for (int x = 0; x < kW; ++x) {
    if (std::abs(x - 20) <= 2 || std::abs(x - (kW - 20)) <= 2) continue;  // the curve's cut ends
    ASSERT_NEAR(got[x], want[x], 1.0) << "column " << x;
  }
}

// Pictures that are neither a sheet on a darker surround nor crooked are
// traced as they are, byte for byte: a chart with its frame at the picture's
// edge, a dark interface (one with broad light axes), a straight curve
// without ruled lines, a broad stroke with two straight stretches.
TEST(Sheet, APictureWithoutASheetIsTracedAsItIs) {
  const std::function<std::uint32_t(double, double)> pictures[] = {
      [](double x, double y) {
        if (x < 1.5 || y < 1.5 || x > 198.5 || y > 118.5) return kBlack;
        return std::abs(y - Wave(x)) <= 1.5 ? kBlack : kWhite;
      },
      [](double x, double y) { return std::abs(y - Wave(x)) <= 1.5 ? 0xF0F0F0u : 0x202020u; },
      // and one with broad light axes, which scans from the sides meet first
      [](double x, double y) {
        if (std::abs(x - 30) <= 3 || std::abs(y - 100) <= 3 || std::abs(y - Wave(x)) <= 1.5) return 0xF0F0F0u;
        return 0x202020u;
      },
      [](double x, double y) { return std::abs(y - (20 + 0.12 * x)) <= 1.5 ? kBlack : kWhite; },
      // a broad stroke that rises steeply and falls slowly: square to each
      // other, but no ruled lines
      [](double x, double y) {
        return std::min(ToSegment({x, y}, {20, 110}, {35, 10}), ToSegment({x, y}, {35, 10}, {190, 32})) <= 5 ? kBlack
                                                                                                          : kWhite;
      },
  };
  for (std::size_t i = 0; i < std::size(pictures); ++i) {
    const pic::TBitmap bitmap = Render(200, 120, pictures[i]);
    const trace::TraceResult r = core::Trace(bitmap, SheetAuto());
    EXPECT_EQ(r.prepared, "") << "picture " << i;
    const blk::Block plain = Traced(bitmap, {});
    ASSERT_EQ(r.trace.GetSize(), plain.GetSize());
    EXPECT_EQ(std::memcmp(r.trace.Data(), plain.Data(), sizeof(double) * static_cast<std::size_t>(plain.GetSize())), 0)
        << "picture " << i;
  }
}

// Corners that give no sheet are refused, naming why.
TEST(Sheet, CornersThatGiveNoSheetAreRefused) {
  const pic::TBitmap bitmap = Render(100, 80, [](double, double) { return kWhite; });
  const struct {
    std::array<double, 8> xy;
    const char* reason;
  } cases[] = {
      {{0, 0, 0, 79, 99, 79, 99, 0}, "no convex quadrilateral"},  // counter-clockwise
      {{0, 0, 99, 79, 99, 0, 0, 79}, "no convex quadrilateral"},  // crossed
      {{0, 0, 99, 0, 99, 79, 0, 1e9}, "corner 4 lies far beyond"},
  };
  for (const auto& c : cases) {
    try {
      sheet::Flatten(bitmap, trace::Corners{c.xy});
      ADD_FAILURE() << c.reason;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

namespace {

// An RGBA PNG of width x height: pixel(x, y) gives 0xAABBGGRR.
Bytes RgbaPng(int width, int height, const std::function<std::uint32_t(int, int)>& pixel) {
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 4; ++k) raw.push_back(static_cast<std::uint8_t>(pixel(x, y) >> (8 * k)));
  }
  Bytes ihdr = Ihdr(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), false);
  ihdr[9] = 6;  // red, green, blue and alpha
  return Png({{"IHDR", ihdr}, {"IDAT", Deflated(raw)}, {"IEND", {}}});
}

}  // namespace

// A light curve on nothing (a transparent picture): under --auto its opaque
// parts are the ink and it is traced; a dark curve on nothing is traced as
// on white, its colours kept.
TEST(Sheet, AMostlyTransparentPictureHasItsOpaquePartsForTheInk) {
  constexpr int kW = 160, kH = 90;
  auto row = [](int x) { return 45 + 20 * std::sin(2 * kPi * x / 100); };
  const struct {
    const char* what;
    std::uint32_t ink;
    const char* prepared;
  } cases[] = {{"white on nothing", 0xFFFFFFFF, "opacity as ink"}, {"black on nothing", 0xFF000000, ""}};
  for (const auto& c : cases) {
    const Bytes png = RgbaPng(kW, kH, [&](int x, int y) { return std::abs(y - row(x)) <= 1.5 ? c.ink : 0u; });
    const std::string path = TempPath("transparent.png");
    WriteBytes(path, png.data(), png.size());
    const trace::TraceResult r = core::Trace(path, core::FromCommandLine({}, true, std::nullopt));
    std::filesystem::remove(path);
    EXPECT_EQ(r.prepared, c.prepared) << c.what;
    ASSERT_FALSE(r.bNothing) << c.what;
    ASSERT_GE(r.trace.GetSize(), kW - 4) << c.what;
    // Heights up, rows down: their sum the same in every column.
    const double offset = r.trace[0] + row(r.iOrigin);
    for (int i = 0; i < r.trace.GetSize(); ++i)
      ASSERT_NEAR(r.trace[i] + row(r.iOrigin + i), offset, 1.0) << c.what << " column " << r.iOrigin + i;
  }
}
