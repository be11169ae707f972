// The second pass of an automatic trace on several threads gives the trace of
// one thread alone, on a picture large enough to take them.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "BlockTestUtil.h"
#include "core/TraceOptions.h"
#include "trace/BandScan.h"

TEST(BandScan, ThreadsTraceAsOneThreadDoes) {
  // Noisy grey paper, a blue curve, a grid line: the rows kept as they are.
  constexpr int kW = 2100, kH = 2000;
  static_assert(std::uint64_t{kW} * kH >= std::uint64_t{4} << 20, "large enough for threads");
  std::mt19937 random(2);
  std::normal_distribution<float> noise(0.0f, 6.0f);
  std::vector<std::uint32_t> pixels(std::size_t{kW} * kH);
  for (auto& p : pixels) {
    std::uint32_t c = 0;
    for (int k = 0; k < 3; ++k)
      c |= static_cast<std::uint32_t>(std::clamp(228.0f + noise(random), 0.0f, 255.0f)) << (8 * k);
    p = c;
  }
  for (int x = 0; x < kW; ++x) {
    const int top = static_cast<int>(kH * (0.5 + 0.3 * std::sin(x / 150.0)));
    for (int y = top; y < top + 5; ++y) pixels[std::size_t(y) * kW + std::size_t(x)] = 0x782818;
    pixels[std::size_t(kH / 3) * kW + std::size_t(x)] = 0x808080;
  }
  pic::TBitmap bitmap;
  bitmap.Assign(kW, kH, pixels);
  ASSERT_GT(trace::RunningTrace::Threads(std::uint64_t{kW} * kH), 1) << "a machine of one core";
  const trace::TraceResult threaded = trace::TraceWithOptions(bitmap, trace::TraceOptions::Auto());
  std::vector<trace::RunningTrace> others(64);  // the cores taken: one thread
  ASSERT_EQ(trace::RunningTrace::Threads(std::uint64_t{kW} * kH), 1);
  const trace::TraceResult alone = trace::TraceWithOptions(bitmap, trace::TraceOptions::Auto());
  EXPECT_FALSE(alone.bNothing);
  EXPECT_EQ(Values(threaded.trace), Values(alone.trace));
  EXPECT_EQ(threaded.region, alone.region);
  EXPECT_EQ(threaded.pen, alone.pen);
}
