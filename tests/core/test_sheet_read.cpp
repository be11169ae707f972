// A picture file read once for the sheet stage (sheet::PreparedPicture):
// whatever it holds, the picture it gives is the one the stage gives when it
// reads the picture whole (sheet::Prepare); a picture without a sheet or a
// skew is left as its rows, not held whole.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BlockTestUtil.h"
#include "BmpFixture.h"
#include "SheetFixture.h"
#include "core/Mask.h"
#include "core/OptionRules.h"
#include "core/Run.h"
#include "core/Sheet.h"

namespace {

constexpr std::uint32_t kBed = 0x383838;

double Wave(double x) { return 60 + 30 * std::sin(2 * kPi * x / 150); }

std::uint32_t Drawing(double x, double y) { return std::abs(y - Wave(x)) <= 1.5 ? kBlack : kWhite; }

// A sheet of 200 x 120 photographed at an angle on a dark table.
pic::TBitmap Photo() {
  const auto back = Homography({P{30, 20}, P{230, 32}, P{222, 150}, P{24, 140}}, Edges(200, 120));
  return Render(260, 170, [&](double x, double y) { return Sheet(back({x, y}), 200, 120, Wave, kBlack, kBed); });
}

// A drawing with a frame and ruled lines inset pixels from its sides,
// scanned crooked by degrees.
pic::TBitmap Crooked(double degrees, std::uint32_t bed, double inset) {
  constexpr double kW = 240, kH = 160;
  const double left = inset, right = kW - 1 - inset, top = inset, bottom = kH - 1 - inset;
  const pic::TBitmap straight = Render(240, 160, [=](double x, double y) -> std::uint32_t {
    const bool bInside = x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= bottom + 1;
    const bool bFrame = bInside && (std::abs(x - left) <= 1 || std::abs(x - right) <= 1 || std::abs(y - top) <= 1 ||
                                    std::abs(y - bottom) <= 1);
    const bool bRule = x > left && x < right && y > top && y < bottom && std::fmod(y - top, 27) < 1;
    return bFrame || bRule || std::abs(y - (80 + 30 * std::sin(2 * kPi * x / 150))) <= 1.5 ? kBlack : kWhite;
  });
  return TurnedPicture(straight, degrees, bed);
}

std::vector<std::uint32_t> PixelsOf(const pic::TBitmap& b) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < b.Height(); ++y) out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + b.Width());
  return out;
}

std::vector<std::uint32_t> PixelsOf(trace::PictureRows& rows) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < rows.Height(); ++y) {
    const std::uint32_t* row = rows.NextRow();
    out.insert(out.end(), row, row + rows.Width());
  }
  return out;
}

std::string Written(const pic::TBitmap& b, const std::string& name) {
  const std::string path = TempPath(name);
  const Bytes bmp = Bitmap24(b.Width(), b.Height(), PixelsOf(b));
  WriteBytes(path, bmp.data(), bmp.size());
  return path;
}

// A mask over the middle third of the picture's columns.
std::shared_ptr<const trace::Mask> MiddleMask(int width, int height) {
  auto mask = std::make_shared<trace::Mask>(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = width / 3; x < 2 * width / 3; ++x) mask->Set(x, y, true);
  return mask;
}

}  // namespace

// Pictures with a sheet, a skew, both or neither, with and without a mask,
// under --sheet auto and --auto: the same picture as the stage reading it
// whole gives, the same description, and the same trace; held whole only
// where the stage changes the picture or may.
TEST(PreparedPicture, GivesThePictureThatTheWholePictureGives) {
  // Large enough that its rows are kept in little room.
  const pic::TBitmap drawing = Render(400, 240, Drawing);
  const struct {
    const char* what;
    pic::TBitmap picture;
    bool bMasked;
    bool bWhole;  // held whole
  } cases[] = {
      {"photographed sheet", Photo(), false, true},
      {"photographed sheet, masked", Photo(), true, true},
      // Its frame crosses the picture's sides, where the scans start dark.
      {"crooked scan on a white bed", Crooked(7.0, kWhite, 12), false, true},
      // Its frame well inside: the angle alone asks for the picture whole.
      {"crooked scan, its frame inside", Crooked(4.0, kWhite, 30), false, true},
      {"crooked scan on a dark bed", Crooked(-5.0, kBed, 12), false, true},
      {"drawing on clean paper", drawing, false, false},
      {"drawing on clean paper, masked", drawing, true, false},
      // Only the left side's scans start dark: one edge alone is no sheet.
      {"shadow along the left side",
       Render(400, 240, [](double x, double y) { return x < 20 && y > 10 && y < 230 ? kBed : Drawing(x, y); }), false,
       false},
      // Rows too varied to keep in little room: the picture held whole, as it is.
      {"drawing on noisy paper", Render(400, 240, [](double x, double y) {
         const auto i = static_cast<std::uint32_t>(std::lround(4 * x) * 7919 + std::lround(4 * y) * 104729);
         return Drawing(x, y) == kBlack ? kBlack : 0xD0D0D0 + (i * 2654435761u >> 28) * 0x010101;
       }),
       false, true},
      // Wider than the skew's grid: rows the same as the row above are passed
      // over there, and here every other row is; the lines in the rows between.
      {"crooked lines in every other row", Render(1200, 300, [](double x, double y) {
         const double tilt = std::tan(Degrees(4.0));
         const bool bLine = std::abs(y - 40 - tilt * x) <= 2 || std::abs(y - 150 - tilt * x) <= 2;
         return std::lround(y) % 2 == 1 && bLine ? kBlack : kWhite;
       }),
       false, true},
      // Every side's scans start dark: a sheet may be found, and none is.
      {"frame at the picture's edge",
       Render(400, 240, [](double x, double y) { return x < 1.5 || y < 1.5 || x > 398.5 || y > 238.5 ? kBlack : Drawing(x, y); }),
       false, true},
  };
  for (const auto& c : cases) {
    const std::string path = Written(c.picture, "sheet_read.bmp");
    const std::shared_ptr<const trace::Mask> mask = c.bMasked ? MiddleMask(c.picture.Width(), c.picture.Height()) : nullptr;
    for (const trace::TraceOptions& options :
         {core::WithMask(core::WithSheetAuto({}), mask), core::WithMask(core::FromCommandLine({}, true, std::nullopt), mask)}) {
      pic::TBitmap want;
      const std::string how = sheet::Prepare(path, options, want);
      sheet::PreparedPicture got(path, options);
      EXPECT_EQ(got.How(), how) << c.what;
      ASSERT_EQ(got.Whole() != nullptr, c.bWhole) << c.what;
      if (const pic::TBitmap* whole = got.Whole()) {
        ASSERT_EQ(whole->Width(), want.Width()) << c.what;
        EXPECT_EQ(PixelsOf(*whole), PixelsOf(want)) << c.what;
      } else {
        ASSERT_EQ(got.Rows().Width(), want.Width()) << c.what;
        EXPECT_EQ(PixelsOf(got.Rows()), PixelsOf(want)) << c.what;
        EXPECT_EQ(PixelsOf(got.Rows()), PixelsOf(want)) << c.what << ", read again";
      }
      // The trace of the file, which reads it once, is that of the picture in memory.
      const trace::TraceResult fromFile = core::Trace(path, options), inMemory = core::Trace(c.picture, options);
      EXPECT_EQ(fromFile.prepared, inMemory.prepared) << c.what;
      EXPECT_EQ(fromFile.iOrigin, inMemory.iOrigin) << c.what;
      EXPECT_EQ(Values(fromFile.trace), Values(inMemory.trace)) << c.what;
    }
    std::filesystem::remove(path);
  }
}

// Large enough that the rows are probed and kept on a second thread while
// the next are decoded (where the machine has cores to spare): the same
// picture, kept in little room or, when the rows turn varied part way
// down, held whole from there on.
TEST(PreparedPicture, ALargePictureReadAheadGivesThePictureItself) {
  constexpr int kW = 2600, kH = 1620;
  for (const bool bNoisyBelow : {false, true}) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kW) * kH, kWhite);
    std::uint32_t seed = 7;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        std::uint32_t& p = pixels[static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)];
        if (std::abs(y - 800 - 300 * std::sin(2 * kPi * x / 900)) <= 2) p = kBlack;
        else if (bNoisyBelow && y > 1000) p = 0xD0D0D0 + ((seed = seed * 1664525u + 1013904223u) >> 29) * 0x010101;
      }
    pic::TBitmap picture;
    picture.Assign(kW, kH, pixels);
    const std::string path = Written(picture, "sheet_read_large.bmp");
    const trace::TraceOptions options = core::FromCommandLine({}, true, std::nullopt);
    sheet::PreparedPicture got(path, options);
    EXPECT_EQ(got.How(), "") << bNoisyBelow;
    ASSERT_EQ(got.Whole() != nullptr, bNoisyBelow);
    EXPECT_TRUE((got.Whole() ? PixelsOf(*got.Whole()) : PixelsOf(got.Rows())) == pixels) << bNoisyBelow;
    std::filesystem::remove(path);
  }
}
