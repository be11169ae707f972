// The samples the automatic choices look at: evenly spread columns and rows,
// every row at the sampled columns and the sampled rows whole, colours
// without the top byte.
#include <gtest/gtest.h>

#include "TracePicture.h"
#include "trace/Samples.h"

using trace::Spread;

namespace {

std::vector<int> Range(int first, int last, int step) {
  std::vector<int> v;
  for (int i = first; i <= last; i += step) v.push_back(i);
  return v;
}

// A colour that tells where it was: x in the low 12 bits, y above, and a top
// byte the samples must leave out.
std::uint32_t Code(int x, int y) {
  return static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(y) << 12 | 0xA5000000u;
}

}  // namespace

TEST(Samples, SpreadSpacesPositionsEvenlyFromHalfAStep) {
  const struct {
    int size, n;
    std::vector<int> expected;
  } cases[] = {
      {0, 200, {}},
      {1, 200, {0}},
      {10, 200, Range(0, 9, 1)},       // fewer than asked: every one
      {399, 200, Range(0, 398, 1)},    // step 1 up to twice as many
      {400, 200, Range(1, 399, 2)},    // step 2, from the middle of the first
      {650, 200, Range(1, 649, 3)},    // 217 of them: the step rounds down
      {7, 2, {1, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(Spread(c.size, c.n), c.expected) << c.size << " " << c.n;
}

TEST(Samples, EveryRowAtTheSampledColumnsAndTheSampledRowsWhole) {
  // Some 200 each way: every other from the second, every third, or all.
  const struct {
    int width, height;
    std::vector<int> columns, rows;
  } cases[] = {
      {450, 410, Range(1, 449, 2), Range(1, 409, 2)},
      {5, 3, Range(0, 4, 1), Range(0, 2, 1)},
      {1, 620, {0}, Range(1, 619, 3)},
  };
  for (const auto& [width, height, columns, rows] : cases) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) p.At(x, y) = Code(x, y);
    const trace::Samples s = p.Samples();
    EXPECT_EQ(s.Width(), width);
    EXPECT_EQ(s.Height(), height);
    EXPECT_EQ(s.Columns(), columns);
    EXPECT_EQ(s.Rows(), rows);
    for (int y = 0; y < height; ++y)
      for (std::size_t j = 0; j < s.Columns().size(); ++j)
        ASSERT_EQ(s.Down(y)[j], Code(s.Columns()[j], y) & 0xFFFFFF) << y << " " << j;
    for (std::size_t i = 0; i < s.Rows().size(); ++i)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(s.Across(i)[x], Code(x, s.Rows()[i]) & 0xFFFFFF) << i << " " << x;
  }
}
