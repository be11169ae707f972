// Our reading of PNG image data (inflate and unfilter) against the PNG
// definition of the filters and against libpng itself: whatever the file,
// plain, unusual or damaged, the picture reads as libpng alone reads it, the
// same pixels or the same error.
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include "BlockTestUtil.h"
#include "LibpngReader.h"
#include "PngUnfilter.h"
#include "picture/Picture.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

// The filters as the PNG definition states them, byte by byte.
Bytes Reconstructed(int iFilter, Bytes row, const Bytes& prior, int bpp) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    // a is the byte one pixel to the left, b the byte above, c the byte above a. In the first bpp
    // bytes nothing lies to the left, so a and c are 0. The row is rebuilt in place from left to
    // right, so a is already a finished byte, which the filters need.
    const int a = i >= static_cast<std::size_t>(bpp) ? row[i - static_cast<std::size_t>(bpp)] : 0, b = prior[i],
              c = i >= static_cast<std::size_t>(bpp) ? prior[i - static_cast<std::size_t>(bpp)] : 0;
    int predicted = 0;
    if (iFilter == 1) predicted = a;
    if (iFilter == 2) predicted = b;
    // The sum is taken as int, so it does not wrap before halving: 255 and 255 give 255, not 127.
    if (iFilter == 3) predicted = (a + b) / 2;
    if (iFilter == 4) {
      const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      // The order of the tests settles ties: a first, then b, then c. With a = 3, b = 0, c = 2, p
      // is 1 and the distances are 2, 1 and 1, so b wins over c.
      predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    }
    // The cast keeps the sum modulo 256, as the filters require: 200 + 100 gives 44.
    row[i] = static_cast<std::uint8_t>(row[i] + predicted);
  }
  return row;
}

TEST(PngUnfilter, EveryFilterAsThePngDefinitionHasIt) {
  std::mt19937 random(3);
  for (int bpp = 1; bpp <= 8; ++bpp)
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{24}, std::size_t{97}}) {
      // Lengths up to 8 stay even when they are not whole pixels, which covers rows shorter than
      // one pixel, such as 5 bytes at bpp 8. Of the longer ones, 97 runs only at bpp 1, and 24 at
      // each bpp that divides it.
      if (n % static_cast<std::size_t>(bpp) != 0 && n > 8) continue;  // rows hold whole pixels
      for (int iFilter = 0; iFilter <= 4; ++iFilter)
        for (int k = 0; k < 20; ++k) {
          Bytes row(n), prior(n);
          // Small ranges too: ties between the predictors.
          const unsigned mask = k % 2 ? 0xFF : 0x03;
          for (auto& v : row) v = static_cast<std::uint8_t>(random() & mask);
          for (auto& v : prior) v = static_cast<std::uint8_t>(random() & mask);
          // Has to come before Unfilter, which overwrites row; Reconstructed works on its own
          // copy.
          const Bytes expected = Reconstructed(iFilter, row, prior, bpp);
          ASSERT_TRUE(pic::Unfilter(iFilter, row.data(), prior.data(), n, bpp));
          ASSERT_EQ(row, expected) << "filter " << iFilter << ", " << bpp << " bytes a pixel, " << n << " bytes";
        }
    }
  Bytes row(6), prior(6);
  // Filter types end at 4, so 5 must be reported by the return value.
  EXPECT_FALSE(pic::Unfilter(5, row.data(), prior.data(), 6, 3));
}

// The length counts the data alone, while the CRC covers type and data but not the length. A chunk
// is therefore 12 bytes longer than its data, which the offsets in the damage cases rely on.
Bytes Chunk(const std::string& type, const Bytes& data) {
  Bytes out;
  auto put32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  put32(static_cast<std::uint32_t>(data.size()));
  Bytes body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put32(static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  return out;
}

Bytes Deflated(const Bytes& raw, int iWindowBits = 15, int iLevel = 6) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, iLevel, Z_DEFLATED, iWindowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // Asked after deflateInit2 because the bound depends on the window and level. With this much
  // room a single Z_FINISH call completes the stream.
  Bytes out(deflateBound(&z, static_cast<uLong>(raw.size())));
  z.next_in = const_cast<Bytes::value_type*>(raw.data());
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Png writes each of these into the last byte of a four-byte IHDR field, so they must stay below
// 256. A raw row takes 1 + 3 * 40 = 121 bytes.
constexpr int kW = 40, kH = 30;

// 8-bit RGB rows, every filter type in turn, a curve on noisy paper.
Bytes RawRows() {
  std::mt19937 random(5);
  Bytes raw;
  for (int y = 0; y < kH; ++y) {
    // The bytes after this one are stored as if already filtered, so in rows of types 1 to 4 the
    // decoded samples differ from the values pushed here.
    raw.push_back(static_cast<std::uint8_t>(y % 5));
    for (int x = 0; x < 3 * kW; ++x)
      raw.push_back(static_cast<std::uint8_t>(x / 3 == y ? 20 : 200 + random() % 40));
  }
  return raw;
}

// Joins the chunks as given and adds no IEND, so a case can leave it out or damage it. Signature
// and IHDR take 8 + 25 = 33 bytes, so the first chunk given starts at offset 33.
Bytes Png(const std::vector<Bytes>& chunks) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const Bytes ihdr = Chunk("IHDR", {0, 0, 0, kW, 0, 0, 0, kH, 8, 2, 0, 0, 0});
  png.insert(png.end(), ihdr.begin(), ihdr.end());
  for (const Bytes& c : chunks) png.insert(png.end(), c.begin(), c.end());
  return png;
}

struct Read {
  std::vector<std::uint32_t> pixels;  // 0x00BBGGRR
  std::string error;                  // none: read
};

// libpng alone: every row, then the end chunks.
Read Libpng(const Bytes& file) {
  Read r;
  r.error = libpng_reader::Read(file, kW, kH, r.pixels);
  return r;
}

Read Ours(const Bytes& file, const std::string& path) {
  WriteBytes(path, file.data(), file.size());
  Read r;
  try {
    pic::TBitmap bitmap;
    // A failed load throws before any row is copied, so an error from here comes with empty
    // pixels.
    bitmap.LoadFromFile(path);
    for (int y = 0; y < bitmap.Height(); ++y)
      r.pixels.insert(r.pixels.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width());
  } catch (const imgenv::Error& e) {
    r.error = e.what();
    // Our errors begin with the path and libpng's do not; the prefix is checked, then cut off so
    // that the words alone are compared.
    const std::string prefix = path + ": ";
    EXPECT_EQ(r.error.rfind(prefix, 0), 0u) << r.error;
    r.error.erase(0, prefix.size());
  }
  std::remove(path.c_str());
  return r;
}

TEST(PngImageData, EveryFileReadsAsLibpngReadsIt) {
  const Bytes raw = RawRows();
  const Bytes z = Deflated(raw);
  const Bytes iend = Chunk("IEND", {});
  auto idat = [](const Bytes& data) { return Chunk("IDAT", data); };
  // Flips the bits of x in one byte of a copy, so any nonzero x is sure to change the file.
  auto with = [](Bytes b, std::size_t at, std::uint8_t x) { b[at] ^= x; return b; };
  auto cut = [](const Bytes& b, std::size_t from, std::size_t to) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
  };
  // Holds many chunks in one buffer, which works because Png only concatenates what it gets.
  Bytes bytewise;  // the stream one byte an IDAT
  for (std::uint8_t b : z) {
    const Bytes c = idat({b});
    bytewise.insert(bytewise.end(), c.begin(), c.end());
  }
  Bytes filter5 = raw, extraRow = raw;
  // Rows are 121 bytes, so this is offset 847, the filter byte of row 7, which was 7 % 5 = 2.
  filter5[std::size_t{3 * kW + 1} * 7] = 5;
  extraRow.insert(extraRow.end(), raw.begin(), raw.begin() + 3 * kW + 1);
  Bytes zExtra = z;
  zExtra.insert(zExtra.end(), {0, 0, 0});
  Bytes badAdler = z;
  // The stream ends with its Adler-32 checksum, so the compressed rows stay intact and only the
  // check fails.
  badAdler.back() ^= 1;
  // In the offsets below, 33 + 8 + z.size() skips the IDAT length, type and data to reach its CRC,
  // and 33 + 12 + z.size() + 11 is the last byte of the 12-byte IEND chunk.
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"plain", Png({idat(z), iend})},
      {"split", Png({idat(cut(z, 0, 7)), idat({}), idat(cut(z, 7, z.size())), iend})},
      {"byte by byte", Png({bytewise, iend})},
      {"stored", Png({idat(Deflated(raw, 15, 0)), iend})},
      {"small window", Png({idat(Deflated(raw, 9)), iend})},
      {"text after", Png({idat(z), Chunk("tEXt", {'a', 0, 'b'}), iend})},
      {"empty IDAT after", Png({idat(z), idat({}), iend})},
      {"bytes after the stream", Png({idat(zExtra), iend})},
      {"an IDAT after the stream", Png({idat(z), idat({0, 0}), iend})},
      {"IEND with data", Png({idat(z), Chunk("IEND", {1})})},
      {"no IEND", Png({idat(z)})},
      {"data after IEND", [&] { Bytes b = Png({idat(z), iend}); b.push_back(7); return b; }()},
      {"IDAT CRC", with(Png({idat(z), iend}), 33 + 8 + z.size(), 1)},
      {"IEND CRC", with(Png({idat(z), iend}), 33 + 12 + z.size() + 11, 1)},
      {"adler", Png({idat(badAdler), iend})},
      {"zlib header", Png({idat(with(z, 1, 1)), iend})},
      {"a bit in the stream", Png({idat(with(z, z.size() / 2, 4)), iend})},
      {"filter 5", Png({idat(Deflated(filter5)), iend})},
      {"a row short", Png({idat(Deflated(cut(raw, 0, raw.size() - 3 * kW - 1))), iend})},
      {"a row long", Png({idat(Deflated(extraRow)), iend})},
      {"cut in the stream", cut(Png({idat(z), iend}), 0, 33 + 8 + z.size() / 2)},
  };
  for (const auto& c : cases) {
    // libpng's result is the expectation even for damaged files, so no case spells out an error
    // text.
    const Read expected = Libpng(c.file), read = Ours(c.file, TempPath("image_data.png"));
    EXPECT_EQ(read.error, expected.error) << c.name;
    EXPECT_EQ(read.pixels, expected.pixels) << c.name;
  }
}

}  // namespace
