// The rows kept between the two passes of an automatic trace: every row comes
// back as it went in, kept as runs, as it is past the budget, or not at all
// when even that would be too large.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "trace/RowStore.h"

namespace {

using Row = std::vector<std::uint32_t>;

// Paper with a stroke, and noise, row by row as given.
std::vector<Row> Rows(int width, const std::vector<bool>& noisy, std::mt19937& random) {
  std::vector<Row> rows;
  for (bool bNoisy : noisy) {
    Row row(static_cast<std::size_t>(width), 0xF0F0F0);
    if (bNoisy)
      for (auto& p : row) p = random() & 0xFFFFFF;
    row[rows.size() % static_cast<std::size_t>(width)] = 0x201010;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(RowStore, EveryRowComesBackAsItWentIn) {
  std::mt19937 random(9);
  const struct {
    const char* name;
    std::size_t budget;
    std::vector<bool> noisy;
  } cases[] = {
      {"paper within the budget", 1000, {false, false, false, false}},
      {"noise past the budget", 100, {false, false, true, true, false, true}},
      {"noise from the first row", 10, {true, true, true}},
  };
  constexpr int kWidth = 70;  // two pieces of 32 and a part
  for (const auto& c : cases) {
    const std::vector<Row> rows = Rows(kWidth, c.noisy, random);
    trace::RowStore store(kWidth, static_cast<int>(rows.size()), c.budget);
    for (const Row& row : rows) {
      EXPECT_FALSE(store.Complete()) << c.name;
      store.Add(row.data());
    }
    ASSERT_TRUE(store.Complete()) << c.name;
    for (std::size_t y = 0; y < rows.size(); ++y) {
      Row back(kWidth);
      store.Row(static_cast<int>(y), back.data());
      EXPECT_EQ(back, rows[y]) << c.name << ", row " << y;
    }
  }
}

TEST(RowStore, APictureTooLargeToKeepIsReadAgain) {
  // The rows past the budget would take more than kMaxPlainBytes.
  constexpr int kWidth = 1 << 16;
  const int height = static_cast<int>(trace::RowStore::kMaxPlainBytes / (3 * kWidth)) + 1;
  trace::RowStore store(kWidth, height, 10);
  std::mt19937 random(1);
  Row row(kWidth);
  for (auto& p : row) p = random() & 0xFFFFFF;
  for (int y = 0; y < height; ++y) store.Add(row.data());  // ignored once given up: no memory taken
  EXPECT_FALSE(store.Complete());
}
