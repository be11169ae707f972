// Buffers asked huge pages for: the same buffers as a plain resize gives,
// of any size and at any place (the advice covers only whole huge pages).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "trace/HugePages.h"

TEST(HugePages, AResizedBufferIsAsAPlainResizeGivesIt) {
  struct Rgb {
    float r, g, b;
  };
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{1000}, std::size_t{3} << 20}) {
    std::vector<std::uint32_t> words;
    trace::ResizeOnHugePages(words, n);
    ASSERT_EQ(words.size(), n);
    EXPECT_TRUE(std::all_of(words.begin(), words.end(), [](std::uint32_t w) { return w == 0; })) << n;
    std::vector<Rgb> colours;
    trace::ResizeOnHugePages(colours, n);
    ASSERT_EQ(colours.size(), n);
    EXPECT_TRUE(std::all_of(colours.begin(), colours.end(), [](const Rgb& c) { return c.r == 0 && c.g == 0 && c.b == 0; }))
        << n;
  }
  // Advice on a range within one huge page, or none at all, changes nothing.
  std::vector<std::uint8_t> bytes(5000, 7);
  trace::AdviseHugePages(bytes.data() + 3, 4000);
  trace::AdviseHugePages(bytes.data(), 0);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 7; }));
}
