/*
 * Pins down the on-disk form of a Block and the behaviour of Save, Load and BlockFileHeader. The
 * tests produce files under TempPath, through Save or by laying out bytes by hand, then read them
 * back and compare elements, attributes or raw bytes. Load is tried on partial ranges, on requests
 * it must refuse without touching the target, and on unusual files it still accepts. File names
 * differ between tests, so one test does not depend on what another left behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "BlockTestUtil.h"
#include "block/BlockFileHeader.h"

using D = std::vector<double>;

// A file that cannot be opened yields an empty vector, because the stream iterator then equals the
// end iterator at once.
static std::vector<unsigned char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Appends the bytes in memory order, so the result is little-endian only on a little-endian
// machine.
static void PutLE(std::vector<unsigned char>& v, const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  v.insert(v.end(), b, b + n);
}

TEST(BlockFile, SaveWritesTheDocumentedBytes) {
  const std::string path = TempPath("three.env");
  blk::Block b = MakeBlock({1.0, 2.0, 3.0});
  ASSERT_TRUE(b.Save(path.c_str()));
  std::vector<unsigned char> want = {'B', 'L', 'O', 'W', 3, 0, 0, 0, 32, 0, 0, 0};
  const double origin = 0.0, step = 1.0;
  PutLE(want, &origin, 8);
  PutLE(want, &step, 8);
  // Magic, count and header size take 12 bytes, origin and step 16 more; these four zeros complete
  // the 32 that the size field at offset 8 announces.
  want.insert(want.end(), {0, 0, 0, 0});
  for (double x : {1.0, 2.0, 3.0}) PutLE(want, &x, 8);
  EXPECT_EQ(ReadAll(path), want);
}

TEST(BlockFile, RoundTripRestoresStoredAttributesOnly) {
  const std::string path = TempPath("round.env");
  blk::Block b;
  SetDomain(b, 4, blk::dmHalf);
  for (int k = 0; k < 4; ++k) b[k] = k * 1.5 - 2;
  b.Origin() = -3.25;
  b.Step() = 0.125;
  std::strcpy(b.GetUnits(), "dB");
  ASSERT_TRUE(b.Save(path.c_str()));

  // The target starts with nine elements and units of its own, so leftovers would show. Units are
  // not in the file, and Load clears them rather than keeping the old text.
  blk::Block r(9);
  std::strcpy(r.GetUnits(), "xx");
  ASSERT_TRUE(r.Load(path.c_str(), 0, -1));
  EXPECT_EQ(Values(r), Values(b));
  EXPECT_EQ(r.Origin(), -3.25);
  EXPECT_EQ(r.Step(), 0.125);
  EXPECT_EQ(r.GetDomain(), blk::dmHalf);
  EXPECT_STREQ(r.GetUnits(), "");
  EXPECT_TRUE(r.SetCheckRange(true));
}

TEST(BlockFile, TagAndUnknownDomainSurviveALoad) {
  unsigned char header[blk::BlockFileHeader::kSize];
  blk::BlockFileHeader::Encode(header, 1, 0.0, 1.0, static_cast<blk::Domain>(7), 200);
  const std::string path = TempPath("tag.env");
  WriteBytes(path, header, sizeof header);
  blk::Block b;
  ASSERT_TRUE(b.Load(path.c_str(), 0, -1));
  EXPECT_EQ(b.GetTag(), 200);
  EXPECT_EQ(int(b.GetDomain()), 7);
  int kd = 0, kf = -1;
  b.CheckRange(kd, kf);  // an unknown domain behaves like dmTime
  EXPECT_EQ(kf, 0);
}

TEST(BlockFile, LoadRunsOfElements) {
  const std::string path = TempPath("five.env");
  blk::Block five = MakeBlock({10, 11, 12, 13, 14});
  ASSERT_TRUE(five.Save(path.c_str()));
  // A count of -1 takes what is stored from start on, while a positive count fixes the resulting
  // size: start 4 with count 3 finds one stored element and pads two.
  const struct {
    int start, count;
    D want;
  } cases[] = {
      {0, -1, {10, 11, 12, 13, 14}},
      {2, -1, {12, 13, 14}},
      {1, 2, {11, 12}},
      {4, 3, {14, 0, 0}},  // missing elements are zeros
      {9, 2, {0, 0}},      // a start beyond the stored elements, positive count
  };
  for (const auto& c : cases) {
    blk::Block b;
    ASSERT_TRUE(b.Load(path.c_str(), c.start, c.count)) << c.start << "," << c.count;
    EXPECT_EQ(Values(b), c.want) << c.start << "," << c.count;
  }
}

TEST(BlockFile, LoadRefusalsLeaveTheBlockAlone) {
  const std::string five = TempPath("five2.env"), empty = TempPath("empty.env");
  blk::Block b5 = MakeBlock({1, 2, 3, 4, 5});
  ASSERT_TRUE(b5.Save(five.c_str()));
  blk::Block none;
  ASSERT_TRUE(none.Save(empty.c_str()));
  EXPECT_EQ(ReadAll(empty).size(), 32u);

  std::vector<unsigned char> bytes = ReadAll(five);
  const std::string short31 = TempPath("short.env");
  WriteBytes(short31, bytes.data(), 31);
  std::vector<std::string> badMagic;
  for (std::size_t i = 0; i < 4; ++i) {
    std::vector<unsigned char> copy = bytes;
    // Flipping bit 0x20 turns 'B' (0x42) into 'b' (0x62), so the magic must match in case and in
    // all four positions.
    copy[i] ^= 0x20;
    badMagic.push_back(TempPath("magic" + std::to_string(i) + ".env"));
    WriteBytes(badMagic.back(), copy.data(), copy.size());
  }

  // Starting at 5 or 7 with an open count is refused, although LoadRunsOfElements accepts a start
  // beyond the end when the count is positive.
  const struct {
    std::string path;
    int start, count;
  } cases[] = {
      {empty, 0, -1},  {five, 5, -1},  {five, 7, -1}, {five, -1, 2}, {five, 0, 0},
      {short31, 0, -1}, {TempPath("missing.env"), 0, -1},
      {badMagic[0], 0, -1}, {badMagic[1], 0, -1}, {badMagic[2], 0, -1}, {badMagic[3], 0, -1},
  };
  for (const auto& c : cases) {
    blk::Block b = MakeBlock({7, 8});
    b.Origin() = 4.0;
    EXPECT_FALSE(b.Load(c.path.c_str(), c.start, c.count)) << c.path << " " << c.start;
    EXPECT_EQ(Values(b), D({7, 8}));
    EXPECT_EQ(b.Origin(), 4.0);
  }
}

TEST(BlockFile, HeaderSizeFieldMovesTheElements) {
  std::vector<unsigned char> bytes = {'B', 'L', 'O', 'W', 2, 0, 0, 0, 40, 0, 0, 0};
  bytes.resize(40, 0);
  for (double x : {6.5, 7.5}) PutLE(bytes, &x, 8);
  const std::string path = TempPath("h40.env");
  WriteBytes(path, bytes.data(), bytes.size());
  blk::Block b;
  ASSERT_TRUE(b.Load(path.c_str(), 0, -1));
  EXPECT_EQ(Values(b), D({6.5, 7.5}));

  // A negative header size points before the file: no element data arrives.
  bytes[8] = 0xF0, bytes[9] = bytes[10] = bytes[11] = 0xFF;
  // F0 FF FF FF is -16 as a signed little-endian integer. Load still succeeds with the stored
  // count of two, and the zeros show that the earlier 6.5 and 7.5 do not survive.
  WriteBytes(path, bytes.data(), bytes.size());
  ASSERT_TRUE(b.Load(path.c_str(), 0, -1));
  EXPECT_EQ(Values(b), D({0, 0}));
}

TEST(BlockFile, PartialTrailingElementKeepsItsBytesOverZero) {
  unsigned char bytes[blk::BlockFileHeader::kSize + 8];
  // Encode takes a reference to an array of exactly kSize bytes, hence the cast of the longer
  // buffer's front part.
  blk::BlockFileHeader::Encode(reinterpret_cast<unsigned char(&)[blk::BlockFileHeader::kSize]>(bytes), 1,
                          0.0, 1.0, blk::dmTime, 0);
  const double x = 1.0;  // 00 .. 00 F0 3F
  std::memcpy(bytes + blk::BlockFileHeader::kSize, &x, 8);
  const std::string path = TempPath("partial.env");
  WriteBytes(path, bytes, sizeof bytes - 1);  // the top byte of the element is missing
  blk::Block b;
  ASSERT_TRUE(b.Load(path.c_str(), 0, -1));
  unsigned char raw[8];
  std::memcpy(raw, b.Data(), 8);
  EXPECT_EQ(raw[6], 0xF0);
  EXPECT_EQ(raw[7], 0x00);
}

TEST(BlockFile, SaveTruncatesAndReportsFailures) {
  const std::string path = TempPath("trunc.env");
  blk::Block big(100), small = MakeBlock({1, 2});
  ASSERT_TRUE(big.Save(path.c_str()));
  ASSERT_TRUE(small.Save(path.c_str()));
  // Without truncation the 832 bytes of the 100-element file would still be there.
  EXPECT_EQ(ReadAll(path).size(), 32u + 16u);

  EXPECT_FALSE(small.Save((TempPath("no/such/dir") + "/x.env").c_str()));
  // A full device: the failure shows only when the buffer is written out.
  std::ifstream full("/dev/full");
  if (full.good()) {
    EXPECT_FALSE(small.Save("/dev/full"));
    EXPECT_FALSE(big.Save("/dev/full"));
  }
}

TEST(BlockFile, HeaderRecord) {
  const std::string path = TempPath("hdr.env");
  blk::Block b = MakeBlock({1, 2, 3});
  b.Origin() = 9.0;
  ASSERT_TRUE(b.Save(path.c_str()));
  const blk::BlockFileHeader h(path.c_str());
  ASSERT_TRUE(h.IsValid());
  EXPECT_EQ(h.GetSize(), 3);
  EXPECT_EQ(h.GetHeaderSize(), 32);
  EXPECT_EQ(h.GetOrigin(), 9.0);
  EXPECT_EQ(h.GetStep(), 1.0);
  EXPECT_FALSE(blk::BlockFileHeader(TempPath("nope.env").c_str()).IsValid());
}
