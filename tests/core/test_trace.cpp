#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <sys/mman.h>

#include "BlockTestUtil.h"
#include "Luminance.h"
#include "ColumnScan.h"
#include "core/Trace.h"

using D = std::vector<double>;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

std::uint32_t Grey(int v) { return std::uint32_t(v) * 0x010101; }

// A picture from rows of colours, top row first.
pic::TBitmap Picture(const std::vector<std::vector<std::uint32_t>>& rows) {
  pic::TBitmap bitmap;
  std::vector<std::uint32_t> pixels;
  for (const auto& row : rows) pixels.insert(pixels.end(), row.begin(), row.end());
  bitmap.Assign(rows.empty() ? 0 : static_cast<int>(rows[0].size()),
                static_cast<int>(rows.size()), std::move(pixels));
  return bitmap;
}

D Trace(const pic::TBitmap& bitmap, double dThreshold = 0.5) {
  blk::Block b;
  TraceCurve(b, bitmap, dThreshold);
  return Values(b);
}

D Filled(std::initializer_list<double> values) {
  blk::Block b = MakeBlock(values);
  b.FillGaps();
  return Values(b);
}

// Whether d is the double nearest to units * 2^-64 (ties to even), decided in
// exact integer arithmetic: everything scaled by 2^128.
bool IsNearest(double d, std::uint64_t units) {
  __extension__ typedef unsigned __int128 U;  // GCC's and Clang's, not ISO C++'s
  const U exact = U(units) << 64;
  auto scaled = [](double x) { return U(x * 0x1p128); };
  auto dist = [&](double x) { return scaled(x) > exact ? scaled(x) - exact : exact - scaled(x); };
  const U here = dist(d);
  for (const double neighbour : {std::nextafter(d, 0.0), std::nextafter(d, 1.0)}) {
    if (dist(neighbour) < here) return false;
    if (dist(neighbour) == here && (std::bit_cast<std::uint64_t>(d) & 1)) return false;
  }
  return true;
}

}  // namespace

TEST(Luminance, NamedColours) {
  EXPECT_EQ(Luminance(0, 0, 0), 0.0);
  EXPECT_EQ(Luminance(128, 128, 128), 0.5);
  EXPECT_EQ(Luminance(127, 127, 127), 0.49609375);
  EXPECT_EQ(Luminance(255, 255, 255), 0.99609375);
  // What rounding after every step would give: grey 128 one unit below one half.
  const double plain = 128 * lum::kRed + 128 * lum::kGreen + 128 * lum::kBlue;
  EXPECT_EQ(plain, std::nextafter(0.5, 0.0));
}

// Every colour: the exact weighted sum rounded once, which is also what a
// 64-bit significand gives when only the final sum is rounded.
TEST(Luminance, AllColoursAreTheExactSumRoundedOnce) {
  int nWrong = 0, nExtendedDiffers = 0;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        const double d = Luminance(r, g, b);
        const std::uint64_t units = std::uint64_t(r) * lum::kRedUnits + std::uint64_t(g) * lum::kGreenUnits +
                                    std::uint64_t(b) * lum::kBlueUnits;
        if (!IsNearest(d, units) && nWrong++ < 5) ADD_FAILURE() << r << " " << g << " " << b;
        const long double extended = static_cast<long double>(r) * lum::kRed +
                                     static_cast<long double>(g) * lum::kGreen +
                                     static_cast<long double>(b) * lum::kBlue;
        if (static_cast<double>(extended) != d && nExtendedDiffers++ < 5)
          ADD_FAILURE() << "extended precision differs at " << r << " " << g << " " << b;
      }
  EXPECT_EQ(nWrong, 0);
  EXPECT_EQ(nExtendedDiffers, 0);
}

TEST(Luminance, DarkLimitSplitsTheSumsAtTheThreshold) {
  constexpr std::uint64_t kWhiteUnits = 255 * (lum::kRedUnits + lum::kGreenUnits + lum::kBlueUnits);
  std::mt19937_64 rng(7);
  std::vector<double> thresholds = {0.0, -1.0, 0.5, 0.49609375, 0.99609375,
                                    std::nextafter(0.99609375, 1.0), 2.0, 1e-300,
                                    std::numeric_limits<double>::quiet_NaN()};
  for (int i = 0; i < 200; ++i) thresholds.push_back(std::uniform_real_distribution<>(0, 1)(rng));
  for (const double t : thresholds) {
    const std::uint64_t limit = lum::DarkLimit(t);
    ASSERT_LE(limit, kWhiteUnits + 1);
    if (limit > 0) {
      EXPECT_LT(lum::FromUnits(limit - 1), t) << t;
    }
    if (limit <= kWhiteUnits) {
      EXPECT_FALSE(lum::FromUnits(limit) < t) << t;
    }
  }
  EXPECT_EQ(lum::DarkLimit(0.0), 0u);
  EXPECT_EQ(lum::DarkLimit(2.0), kWhiteUnits + 1);
}

TEST(IsDarkPixel, StrictlyBelowTheThreshold) {
  EXPECT_FALSE(IsDarkPixel(Grey(128), 0.5));
  EXPECT_TRUE(IsDarkPixel(Grey(127), 0.5));
  EXPECT_FALSE(IsDarkPixel(kWhite, 0.99609375));
  EXPECT_TRUE(IsDarkPixel(kWhite, std::nextafter(0.99609375, 1.0)));
  EXPECT_FALSE(IsDarkPixel(kBlack, 0.0));
  // Red in the low byte; the top byte is ignored.
  EXPECT_EQ(IsDarkPixel(0x0000FF, 0.3), Luminance(255, 0, 0) < 0.3);
  EXPECT_EQ(IsDarkPixel(0xFF0000FF, 0.3), IsDarkPixel(0x0000FF, 0.3));
  EXPECT_TRUE(IsDarkPixel(0xFF0000, 0.3));  // blue alone is dark: 0.1136 < 0.3
}

TEST(FillGaps, Cases) {
  const struct {
    D in, out;
  } cases[] = {
      {{0, 0, 3, 0, 0, 9, 0}, {0, 0, 3, 5, 7, 9, 0}},
      {{5, 0, 7}, {5, 6, 7}},
      {{4, 0, 0, 0, 2}, {4, 3.5, 3, 2.5, 2}},
      {{2, 0, -2}, {2, 0, -2}},  // an interpolated 0 is written, not taken for a gap
      {{1, 0, 3, 0, 5}, {1, 2, 3, 4, 5}},
      {{0, 0, 0}, {0, 0, 0}},
      {{1, 2, 3}, {1, 2, 3}},
      {{7}, {7}},
      {{0}, {0}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    blk::Block b(static_cast<int>(c.in.size()));
    for (std::size_t k = 0; k < c.in.size(); ++k) b[static_cast<int>(k)] = c.in[k];
    EXPECT_EQ(&b.FillGaps(), &b);
    EXPECT_EQ(Values(b), c.out);
  }
  EXPECT_EQ(Filled({3, -0.0, 5}), D({3, 4, 5}));  // negative zero is a gap too
}

TEST(FillGaps, SuccessiveAdditions) {
  blk::Block b(12);
  b[0] = 1.0;
  b[11] = 2.1;
  b.FillGaps();
  const double step = (2.1 - 1.0) / 11;
  double s = 1.0;
  bool bDiffersFromProduct = false;
  for (int k = 1; k < 11; ++k) {
    s = s + step;
    EXPECT_EQ(b[k], s) << k;
    bDiffersFromProduct |= (b[k] != 1.0 + k * step);
  }
  EXPECT_TRUE(bDiffersFromProduct) << "the fixture no longer tells the two apart";
  EXPECT_EQ(b[11], 2.1);
}

TEST(TraceCurve, ColumnsCountFromTheBottom) {
  const std::uint32_t W = kWhite, K = kBlack;
  // Dark pixels at (0, 0), (1, 3) and (2, 1) of a 3 x 4 picture.
  EXPECT_EQ(Trace(Picture({{K, W, W}, {W, W, K}, {W, W, W}, {W, K, W}})), D({4, 1, 3}));
  // The first dark pixel from the top counts: a speck above the curve wins.
  EXPECT_EQ(Trace(Picture({{W, K}, {K, W}, {K, K}})), D({2, 3}));
}

TEST(TraceCurve, Thresholds) {
  const auto grey = Picture({{kWhite, kWhite}, {Grey(128), Grey(127)}, {kWhite, kWhite}});
  EXPECT_EQ(Trace(grey, 0.5), D({0, 2}));  // grey 128 is not dark at one half
  EXPECT_EQ(Trace(grey, 0.0), D({0, 0}));
  EXPECT_EQ(Trace(grey, -3.0), D({0, 0}));
  EXPECT_EQ(Trace(grey, 0.99609375), D({2, 2}));
  EXPECT_EQ(Trace(grey, 1.0), D({3, 3}));
  EXPECT_EQ(Trace(grey, std::numeric_limits<double>::quiet_NaN()), D({0, 0}));
}

TEST(TraceCurve, GapsAreFilledAndSizesFollowThePicture) {
  const std::uint32_t W = kWhite, K = kBlack;
  const double step = (2.0 - 3.0) / 3;
  EXPECT_EQ(Trace(Picture({{W, K, W, W, W}, {W, W, W, W, K}, {W, W, W, W, W}})),
            D({0, 3, 3 + step, 3 + step + step, 2}));
  EXPECT_EQ(Trace(Picture({{W}, {K}})), D({1}));
  EXPECT_EQ(Trace(Picture({})), D({}));
  pic::TBitmap flat;
  flat.Assign(4, 0, {});
  EXPECT_EQ(Trace(flat), D({0, 0, 0, 0}));

  blk::Block b = MakeBlock({9, 9, 9, 9, 9, 9});
  b.Origin() = 3.0;
  TraceCurve(b, Picture({{K, W}}), 0.5);
  EXPECT_EQ(Values(b), D({1, 0}));
  EXPECT_EQ(b.Origin(), 0.0);
}

// The row-wise scan against the column-by-column one on random pictures whose
// colours lie near the threshold.
TEST(TraceCurve, SameAsTheColumnScan) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    const int width = 1 + static_cast<int>(rng() % 40), height = static_cast<int>(rng() % 30);
    const double t = std::uniform_real_distribution<>(0.3, 0.7)(rng);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (auto& p : pixels) p = rng() % 8 == 0 ? rng() & 0xFFFFFF : kWhite;
    pic::TBitmap bitmap;
    bitmap.Assign(width, height, pixels);

    blk::Block expected(width);
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y)
        if (IsDarkPixel(bitmap.Pixel(x, y), t)) {
          expected[x] = height - y;
          break;
        }
    expected.FillGaps();
    ASSERT_EQ(Trace(bitmap, t), Values(expected)) << "round " << round;
  }
}

// The scan reads the decoders' bytes and passes over chunks of light pixels:
// against the per-pixel rule, in every layout, on random colours and on the
// adversarial ones (a single channel, greys at the threshold, one dark channel
// beside two light ones), at thresholds around every grey level.
TEST(ColumnScan, TheChunkTestAgreesWithThePixelRuleInEveryLayout) {
  std::mt19937 rng(5);
  auto colour = [&rng](int kind) -> std::uint32_t {
    const std::uint32_t v = rng() & 0xFF;
    switch (kind) {
      case 0: return rng() & 0xFFFFFF;
      case 1: return v << 8;                      // pure green
      case 2: return v << 16;                     // pure blue
      case 3: return v;                           // pure red
      case 4: return Grey(static_cast<int>(v));
      case 5: {  // one channel v, the others 255
        const auto c = static_cast<unsigned>(8 * (rng() % 3));
        return (0xFFFFFF & ~(0xFFu << c)) | (v << c);
      }
      default: return kWhite;
    }
  };
  const pic::PixelLayout layouts[] = {pic::PixelLayout::kBgr24, pic::PixelLayout::kBgrx32,
                                           pic::PixelLayout::kRgbx32, pic::PixelLayout::kRgb24};
  for (int round = 0; round < 300; ++round) {
    const int width = 1 + static_cast<int>(rng() % 150), height = 1 + static_cast<int>(rng() % 12);
    const int kind = static_cast<int>(rng() % 6);
    // Thresholds at, just below and just above a grey's luminance, and beyond 0..1.
    const int g = static_cast<int>(rng() % 256);
    const double thresholds[] = {Luminance(g, g, g), std::nextafter(Luminance(g, g, g), 0.0),
                                 std::nextafter(Luminance(g, g, g), 2.0), 0.0, 1.0, 1.5};
    const double t = thresholds[rng() % 6];
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (auto& p : pixels) p = rng() % 6 == 0 ? colour(kind) : colour(6);

    blk::Block expected(width);
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y)
        if (IsDarkPixel(pixels[static_cast<std::size_t>(y * width + x)], t)) {
          expected[x] = height - y;
          break;
        }
    for (const pic::PixelLayout layout : layouts) {
      const bool bRedFirst = layout == pic::PixelLayout::kRgbx32 || layout == pic::PixelLayout::kRgb24;
      const int nBytes = layout == pic::PixelLayout::kBgr24 || layout == pic::PixelLayout::kRgb24 ? 3 : 4;
      blk::Block b(width);
      trace::ColumnScan scan(b, width, height, t);
      std::vector<std::uint8_t> row(static_cast<std::size_t>(width * nBytes));
      for (int y = 0; y < height && !scan.Done(); ++y) {
        for (int x = 0; x < width; ++x) {
          const std::uint32_t c = pixels[static_cast<std::size_t>(y * width + x)];
          const std::uint8_t r = c & 0xFF, gr = (c >> 8) & 0xFF, bl = (c >> 16) & 0xFF;
          std::uint8_t* q = row.data() + static_cast<std::size_t>(x * nBytes);
          if (bRedFirst) q[0] = r, q[1] = gr, q[2] = bl;
          else q[0] = bl, q[1] = gr, q[2] = r;
          if (nBytes == 4) q[3] = static_cast<std::uint8_t>(rng());  // the fourth byte means nothing
        }
        scan.Scan(pic::PixelRow{row.data(), layout}, y);
        // The words of the row are the picture's, whatever its layout.
        std::vector<std::uint32_t> words(static_cast<std::size_t>(width));
        pic::ExpandPixels({row.data(), layout}, width, words.data());
        ASSERT_TRUE(std::equal(words.begin(), words.end(), pixels.begin() + static_cast<std::ptrdiff_t>(y * width)))
            << "round " << round << ", layout " << static_cast<int>(layout);
      }
      ASSERT_EQ(Values(b), Values(expected)) << "round " << round << ", layout " << static_cast<int>(layout);
    }
  }
}

// A row of more than 2^29 pixels of 4 bytes, whose byte offsets pass the range
// of int (the sanitized build fails on an overflow). The row is pages of zeros
// mapped for reading only: address space, not memory. Its pixels are black,
// and a threshold of 0 leaves every colour light, so the Block need not hold
// the row's width.
TEST(ColumnScan, ReadsARowOfMoreThanTwoGigabytes) {
  const int width = (1 << 29) + 40;  // whole chunks and a few pixels more
  const std::size_t nBytes = static_cast<std::size_t>(width) * 4;
  void* pRow = ::mmap(nullptr, nBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(pRow, MAP_FAILED);
  blk::Block b(1);
  b[0] = 7.0;
  trace::ColumnScan scan(b, width, 1, 0.0);
  scan.Scan(pic::PixelRow{static_cast<const std::uint8_t*>(pRow), pic::PixelLayout::kRgbx32}, 0);
  EXPECT_TRUE(scan.Done());
  EXPECT_EQ(b[0], 7.0);
  ::munmap(pRow, nBytes);
}
