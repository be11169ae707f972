// PNG pictures read row by row: damage after the last row's pixels (the end
// chunk missing or cut, a CRC that does not match) refuses the picture
// however many of its rows were asked for, as a whole load refuses it.
#include <gtest/gtest.h>

#include <functional>

#include "BlockTestUtil.h"
#include "PngFixture.h"
#include "picture/Picture.h"

using pic::RowReader;
using Rows = std::vector<std::vector<std::uint32_t>>;

namespace {

// 5 x 4 greys: a dark diagonal on light paper.
const std::vector<Bytes> kGreys = {
    {0x10, 0xF0, 0xF0, 0xF0, 0xF0},
    {0xF0, 0x20, 0xF0, 0xF0, 0xF0},
    {0xF0, 0xF0, 0x30, 0xF0, 0x40},
    {0xF0, 0xF0, 0xF0, 0x50, 0xF0},
};

Rows Expected() {
  Rows rows;
  for (const Bytes& greys : kGreys) {
    rows.emplace_back();
    for (const std::uint8_t g : greys) rows.back().push_back(g * 0x010101u);
  }
  return rows;
}

std::string WriteFile(const std::string& name, const Bytes& bytes) {
  const std::string path = TempPath(name);
  WriteBytes(path, bytes.data(), bytes.size());
  return path;
}

// The ways a reader takes a picture's rows: the error it meets, or the rows
// it read when it meets none.
struct Reading {
  const char* name;
  std::function<Rows(const std::string&)> read;
};

Rows ReadRows(const std::string& path, int n, bool bFinish) {
  RowReader reader(path);
  Rows rows;
  for (int y = 0; y < n; ++y) {
    const std::uint32_t* p = reader.NextRow();
    rows.emplace_back(p, p + reader.Width());
  }
  if (bFinish) reader.Finish();
  return rows;
}

const Reading kReadings[] = {
    {"every row", [](const std::string& path) { return ReadRows(path, 4, false); }},
    {"every row, then Finish", [](const std::string& path) { return ReadRows(path, 4, true); }},
    {"the top row, then Finish", [](const std::string& path) { return ReadRows(path, 1, true); }},
    {"no row, then Finish", [](const std::string& path) { return ReadRows(path, 0, true); }},
    {"the pixels of every row",
     [](const std::string& path) {
       RowReader reader(path);
       for (int y = 0; y < reader.Height(); ++y) reader.NextPixels();
       return Rows{};
     }},
    {"a whole load",
     [](const std::string& path) {
       pic::TBitmap bitmap;
       bitmap.LoadFromFile(path);
       Rows rows;
       for (int y = 0; y < bitmap.Height(); ++y)
         rows.emplace_back(bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width());
       return rows;
     }},
};

}  // namespace

TEST(PngRows, TheUndamagedFixtureReadsWhole) {
  const Rows expected = Expected();
  for (const bool bSplit : {false, true}) {
    const std::string path = WriteFile("good.png", Png(GreyPngChunks(kGreys, bSplit ? 8 : 1 << 20)));
    EXPECT_EQ(ReadRows(path, 4, true), expected) << bSplit;
    EXPECT_EQ(ReadRows(path, 2, true), Rows(expected.begin(), expected.begin() + 2)) << bSplit;
  }
}

TEST(PngRows, DamageAfterTheLastRowRefusesThePicture) {
  for (const DamagedPng& c : DamageAfterTheRows(kGreys)) {
    const std::string path = WriteFile(c.name, c.bytes);
    for (const Reading& reading : kReadings) {
      SCOPED_TRACE(std::string(c.name) + ", " + reading.name);
      testing::internal::CaptureStderr();
      try {
        reading.read(path);
        ADD_FAILURE() << "read without an error";
      } catch (const imgenv::Error& e) {
        EXPECT_EQ(std::string(e.what()), path + ": " + c.reason);
        EXPECT_EQ(e.Kind(), imgenv::ErrorKind::kDamaged);
      }
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // libpng says nothing itself
    }
  }
}
