// The mask saved beside an envelope: read back by trace --mask's reader pixel
// for pixel, named after the envelope, and a failed write naming the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BlockTestUtil.h"
#include "MaskFile.h"
#include "picture/Error.h"

TEST(MaskFile, IsNamedAfterTheEnvelope) {
  EXPECT_EQ(window::MaskBeside("/data/charts/sales.env"), "/data/charts/sales.mask.png");
  EXPECT_EQ(window::MaskBeside("/data/charts/sales.v2.env"), "/data/charts/sales.v2.mask.png");
  EXPECT_EQ(window::MaskBeside("/data/notes"), "/data/notes.mask.png");
}

// Across a row's bytes and words: the corners, a disc, the pixels past 8 and 64.
TEST(MaskFile, ReadsBackAsTheMaskItWas) {
  trace::Mask mask(70, 9);
  for (const auto& [x, y] : {std::pair{0, 0}, {69, 0}, {0, 8}, {69, 8}, {7, 3}, {8, 3}, {63, 4}, {64, 4}})
    mask.Set(x, y, true);
  mask.Paint(30, 4, 3, true);
  const std::string path = TempPath("round.mask.png");
  window::SaveMask(mask, path);
  const trace::Mask read = trace::ReadMask(path);
  std::remove(path.c_str());
  ASSERT_EQ(read.Width(), 70);
  ASSERT_EQ(read.Height(), 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 70; ++x) EXPECT_EQ(read.At(x, y), mask.At(x, y)) << x << "," << y;
}

TEST(MaskFile, AFailedWriteNamesTheFileAndLeavesNothing) {
  const std::string folder = TempPath("no-such-folder");
  const std::string path = folder + "/a.mask.png";
  try {
    window::SaveMask(trace::Mask(4, 4), path);
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const imgenv::Error& e) {
    EXPECT_EQ(e.Path(), path);
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}
