// The mask: pixels painted out by hand or read from a picture, taken for
// paper by every trace, the plain one and those with options alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BlockTestUtil.h"
#include "BmpFixture.h"
#include "core/Mask.h"
#include "core/Run.h"
#include "picture/Error.h"

using trace::Mask;
using trace::TraceOptions;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr int kWidth = 12, kHeight = 10;

// A curve along row 7 and, above it in columns 3 .. 7, a stray stroke (a
// legend's swatch, a note) that the first dark pixel of those columns is.
std::vector<std::uint32_t> Pixels(bool bStray) {
  std::vector<std::uint32_t> pixels(kWidth * kHeight, kWhite);
  const auto at = [](int x, int y) { return static_cast<std::size_t>(y * kWidth + x); };
  for (int x = 0; x < kWidth; ++x) pixels[at(x, 7)] = kBlack;
  if (bStray)
    for (int x = 3; x <= 7; ++x) pixels[at(x, 2)] = pixels[at(x, 3)] = kBlack;
  return pixels;
}

pic::TBitmap Bitmap(bool bStray) {
  pic::TBitmap b;
  b.Assign(kWidth, kHeight, Pixels(bStray));
  return b;
}

// The stray stroke painted out, with a little of the paper around it.
std::shared_ptr<const Mask> StrayMask() {
  auto mask = std::make_shared<Mask>(kWidth, kHeight);
  for (int y = 1; y <= 4; ++y)
    for (int x = 2; x <= 8; ++x) mask->Set(x, y, true);
  return mask;
}

std::vector<double> Values(const trace::TraceResult& r) {
  return {r.trace.Data(), r.trace.Data() + r.trace.GetSize()};
}

struct Case {
  const char* what;
  TraceOptions options;
};

std::vector<Case> Cases() {
  TraceOptions pen, centre, region, trim;
  pen.pen = kBlack;
  centre.edge = trace::Edge::kCentre;
  region.region = trace::Rect{1, 0, 10, 9};
  trim.bTrim = true;
  return {{"plain", {}}, {"pen", pen}, {"edge centre", centre}, {"region", region}, {"trim", trim}};
}

}  // namespace

// The reference is the picture with the stray stroke taken out by hand: the
// masked picture must trace as that one does, and not as it does unmasked.
TEST(Mask, EveryTraceTakesMaskedPixelsForPaper) {
  const pic::TBitmap stray = Bitmap(true), clean = Bitmap(false);
  const std::string file = TempPath("mask_stray.bmp");
  const Bytes bytes = Bitmap24(kWidth, kHeight, Pixels(true));
  WriteBytes(file, bytes.data(), bytes.size());
  for (Case c : Cases()) {
    SCOPED_TRACE(c.what);
    const std::vector<double> unmasked = Values(core::Trace(stray, c.options));
    const std::vector<double> wanted = Values(core::Trace(clean, c.options));
    ASSERT_NE(unmasked, wanted) << "the fixture must show the stray stroke";
    c.options.mask = StrayMask();
    EXPECT_EQ(Values(core::Trace(stray, c.options)), wanted);
    EXPECT_EQ(Values(core::Trace(file, c.options)), wanted) << "read from the file";
    EXPECT_EQ(Values(trace::TraceWithOptions(stray, c.options)), wanted) << "with options";
    EXPECT_EQ(Values(trace::TraceWithOptions(file, c.options)), wanted) << "with options, from the file";
  }
  std::filesystem::remove(file);
}

TEST(Mask, PlainTraceOfAMaskedColumnCountsFromItsNextDarkPixel) {
  TraceOptions o;
  o.mask = StrayMask();
  const trace::TraceResult r = core::Trace(Bitmap(true), o);
  // Row 7 of 10 lies 3 rows above the bottom edge in every column.
  EXPECT_EQ(Values(r), std::vector<double>(kWidth, 3.0));
}

TEST(Mask, AnEmptyMaskChangesNothing) {
  const pic::TBitmap stray = Bitmap(true);
  for (Case c : Cases()) {
    SCOPED_TRACE(c.what);
    const trace::TraceResult without = core::Trace(stray, c.options);
    c.options.mask = std::make_shared<Mask>(kWidth, kHeight);
    const trace::TraceResult with = core::Trace(stray, c.options);
    EXPECT_EQ(Values(with), Values(without));
    EXPECT_EQ(with.region, without.region);
    EXPECT_EQ(with.iOrigin, without.iOrigin);
    EXPECT_EQ(with.warnings, without.warnings);
  }
}

TEST(Mask, AMaskOfAnotherSizeIsRefusedNamingItsFile) {
  for (const auto& [w, h] : {std::pair{kWidth - 1, kHeight}, std::pair{kWidth, kHeight + 1}}) {
    TraceOptions o;
    o.mask = std::make_shared<Mask>(w, h, "keep-out.png");
    try {
      core::Trace(Bitmap(true), o);
      ADD_FAILURE() << "a mask of " << w << "x" << h << " was taken";
    } catch (const imgenv::Error& e) {
      EXPECT_EQ(e.Path(), "keep-out.png");
      EXPECT_NE(e.Reason().find(std::to_string(w) + "x" + std::to_string(h)), std::string::npos) << e.what();
      EXPECT_NE(e.Reason().find("12x10"), std::string::npos) << e.what();
    }
  }
}

// Any colour but white masks; white leaves the pixel as it is.
TEST(Mask, ReadFromAPictureEveryPixelThatIsNotWhiteIsMasked) {
  const std::vector<std::uint32_t> pixels = {kWhite, kBlack,   0x808080, 0xFEFFFF,  //
                                             0xFFFFFE, kWhite, 0x0000FF, kWhite};
  const std::string file = TempPath("mask_read.bmp");
  const Bytes bytes = Bitmap24(4, 2, pixels);
  WriteBytes(file, bytes.data(), bytes.size());
  const Mask mask = trace::ReadMask(file);
  std::filesystem::remove(file);
  ASSERT_EQ(mask.Width(), 4);
  ASSERT_EQ(mask.Height(), 2);
  EXPECT_EQ(mask.Source(), file);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(mask.At(x, y), pixels[static_cast<std::size_t>(y * 4 + x)] != kWhite) << x << "," << y;
}

TEST(Mask, ReadingAMissingPictureFailsNamingIt) {
  const std::string file = TempPath("no_such_mask.png");
  try {
    trace::ReadMask(file);
    ADD_FAILURE() << "a missing mask was read";
  } catch (const imgenv::Error& e) {
    EXPECT_EQ(e.Path(), file);
  }
}

// A brush of radius r masks the pixels within r of its centre, those inside
// the picture; painting again unmasks them.
TEST(Mask, PaintMasksADiscClippedToThePicture) {
  const struct {
    int x, y, radius, nMasked;
  } cases[] = {{40, 40, 0, 1}, {40, 40, 1, 5}, {40, 40, 2, 13}, {40, 40, 3, 29}, {0, 0, 2, 6}, {69, 49, 1, 3}};
  for (const auto& c : cases) {
    Mask mask(70, 50);
    mask.Paint(c.x, c.y, c.radius, true);
    int n = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 70; ++x)
        if (mask.At(x, y)) {
          ++n;
          EXPECT_LE((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y), c.radius * c.radius);
        }
    EXPECT_EQ(n, c.nMasked) << c.x << "," << c.y << " radius " << c.radius;
    EXPECT_FALSE(mask.Empty());
    mask.Paint(c.x, c.y, c.radius, false);
    EXPECT_TRUE(mask.Empty());
  }
}

// Across the words the rows are kept in: the pixels past 64 and 128.
TEST(Mask, ApplyWhitensExactlyTheMaskedPixelsOfARow) {
  Mask mask(150, 3);
  const std::vector<int> masked = {0, 63, 64, 65, 127, 128, 149};
  for (int x : masked) mask.Set(x, 1, true);
  std::vector<std::uint32_t> row(150, kBlack);
  mask.Apply(1, row.data());
  for (int x = 0; x < 150; ++x)
    EXPECT_EQ(row[static_cast<std::size_t>(x)], std::count(masked.begin(), masked.end(), x) ? kWhite : kBlack) << x;
  std::vector<std::uint32_t> other(150, kBlack);
  mask.Apply(0, other.data());
  EXPECT_EQ(other, std::vector<std::uint32_t>(150, kBlack)) << "row 0 has no masked pixel";
}
