// Work on rows in bands at once: every row done once, by a band that starts
// at a whole multiple of the unit, whatever the threads; a band's failure
// reaches the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "curves/Bands.h"

TEST(CurvesBands, EveryRowOnceInBandsOfWholeUnits) {
  const struct {
    int n, unit, nThreads;
  } cases[] = {
      {37, 3, 4},   // the last band short
      {5, 1, 8},    // more threads than rows: bands of one row
      {2, 4, 3},    // fewer rows than one unit
      {0, 2, 3},    // no rows
      {1000, 4, 1}, // one band
      {101, 7, 7},
  };
  for (const auto& c : cases) {
    std::vector<std::atomic<int>> done(static_cast<std::size_t>(c.n));
    std::mutex mutex;
    std::vector<std::pair<int, int>> bands;
    curves::InBands(c.n, c.unit, c.nThreads, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) ++done[static_cast<std::size_t>(y)];
      const std::lock_guard<std::mutex> lock(mutex);
      bands.push_back({y0, y1});
    });
    for (int y = 0; y < c.n; ++y) EXPECT_EQ(done[static_cast<std::size_t>(y)], 1) << c.n << " row " << y;
    EXPECT_LE(static_cast<int>(bands.size()), c.nThreads) << c.n;
    for (const auto& [y0, y1] : bands) {
      EXPECT_EQ(y0 % c.unit, 0) << c.n << ": band from " << y0;
      EXPECT_TRUE(y1 % c.unit == 0 || y1 == c.n) << c.n << ": band to " << y1;
    }
  }
}

TEST(CurvesBands, ABandsFailureReachesTheCaller) {
  std::atomic<int> nDone{0};
  EXPECT_THROW(curves::InBands(40, 1, 4,
                               [&](int y0, int) {
                                 ++nDone;
                                 if (y0 > 0) throw std::runtime_error("band failed");
                               }),
               std::runtime_error);
  EXPECT_EQ(nDone, 4);  // the others done all the same
}
