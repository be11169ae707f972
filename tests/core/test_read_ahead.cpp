// Rows decoded on one thread and taken on another: every row taken once, in
// order, as it was decoded, the row before still at hand, whatever the height against the chunks handed
// over; a failure on either side ends both and reaches the caller.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "sheet/ReadAhead.h"

namespace {

// Row y's pixels: its number and its column.
std::uint32_t Pixel(int x, int y) { return static_cast<std::uint32_t>(y) << 12 | static_cast<std::uint32_t>(x); }

}  // namespace

TEST(ReadAhead, EveryRowTakenOnceInOrder) {
  constexpr int kW = 7;
  // One row, fewer rows than a chunk, chunks and a short one, more rows than the ring holds.
  for (int height : {1, 5, 16, 33, 200, 1000}) {
    int produced = 0;
    std::vector<std::uint32_t> taken;
    sheet::ReadAhead(
        kW, height,
        [&](std::uint32_t* row) {
          for (int x = 0; x < kW; ++x) row[x] = Pixel(x, produced);
          ++produced;
        },
        [&, above = static_cast<const std::uint32_t*>(nullptr)](const std::uint32_t* row) mutable {
          // The row before, where it was, as it was.
          if (above) {
            ASSERT_EQ(above[kW - 1], Pixel(kW - 1, static_cast<int>(taken.size() / kW) - 1));
          }
          taken.insert(taken.end(), row, row + kW);
          above = row;
        });
    EXPECT_EQ(produced, height);
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(kW * height)) << height;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < kW; ++x)
        ASSERT_EQ(taken[static_cast<std::size_t>(y * kW + x)], Pixel(x, y)) << height << " rows, row " << y;
  }
}

TEST(ReadAhead, AFailureOnEitherSideReachesTheCaller) {
  for (const bool bDecoder : {true, false}) {
    for (int failAt : {0, 17, 150}) {
      int produced = 0, taken = 0;
      EXPECT_THROW(sheet::ReadAhead(
                       3, 400,
                       [&](std::uint32_t*) {
                         if (bDecoder && produced == failAt) throw std::runtime_error("damaged");
                         ++produced;
                       },
                       [&](const std::uint32_t*) {
                         if (!bDecoder && taken == failAt) throw std::runtime_error("no room");
                         ++taken;
                       }),
                   std::runtime_error)
          << bDecoder << " " << failAt;
      EXPECT_LE(taken, produced);
      EXPECT_EQ(bDecoder ? produced : taken, failAt);
    }
  }
}
