// The strict bitmap reader: every layout decodes pixel-exact, every kind of
// damage is refused with a message naming the file, nothing is read past the
// end of the bytes (run under the sanitizers).
#include <climits>
#include <functional>

#include <gtest/gtest.h>

#include "BmpReader.h"
#include "picture/Picture.h"
#include "BmpFixture.h"

using pic::BmpReader;
using imgenv::Error;
using Rows = std::vector<std::vector<std::uint32_t>>;

namespace {

// Colours hold red in the low byte, as 0xBBGGRR. The reader hands out pixels in this form, and the
// expected rows and palettes below are written in it.
constexpr std::uint32_t K = 0x000000, W = 0xFFFFFF, R = 0x0000FF, G = 0x00FF00, B = 0xFF0000;

// The stored 24/32-bit value of a colour: blue in the low byte.
std::uint32_t Bgr(std::uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// The copy keeps the caller's rows as they are, so one table can serve both as the stored indices
// and as the source of the expected colours.
Rows Map(const Rows& rows, const std::function<std::uint32_t(std::uint32_t)>& f) {
  Rows out = rows;
  for (auto& row : out)
    for (auto& v : row) v = f(v);
  return out;
}

// Decodes through a buffer of exactly the file's size.
Rows Decode(const Bytes& file) {
  // The copy is a heap block that ends with the file's last byte, so a read even one byte beyond
  // it is visible to an address sanitizer.
  const Bytes copy(file);
  const BmpReader reader(copy.data(), copy.size(), "pic.bmp");
  const auto w = static_cast<std::size_t>(reader.Width());
  // Both factors are widened to size_t before the product, which is therefore not computed in int.
  std::vector<std::uint32_t> pixels(w * static_cast<std::size_t>(reader.Height()));
  reader.Decode(pixels.data());
  Rows rows(static_cast<std::size_t>(reader.Height()));
  // Row y is the half-open slice from y * w to (y + 1) * w of the one flat buffer, top row first.
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y].assign(pixels.data() + y * w, pixels.data() + (y + 1) * w);
  return rows;
}

// A file that decodes gives a fixed text instead of a message, so a refusal that fails to come
// shows up as an ordinary mismatch. Exceptions of other types pass through and fail the test.
std::string DecodeError(const Bytes& file) {
  try {
    Decode(file);
  } catch (const imgenv::Error& e) {
    return e.what();
  }
  return "(decoded)";
}

// The size comes from the index rows, of which there must be at least one; the first sets the
// width. The number of colours is passed apart from the palette, so that a header can state 0 or a
// count that differs from the entries stored.
BmpFile Indexed(int bits, const std::vector<std::uint32_t>& palette, const Rows& indices,
                std::uint32_t coloursUsed) {
  BmpFile f;
  f.width = static_cast<std::int32_t>(indices[0].size());
  f.height = static_cast<std::int32_t>(indices.size());
  f.bits = bits;
  f.coloursUsed = coloursUsed;
  f.palette = PaletteBytes(palette);
  f.pixels = PackRows(indices, bits);
  return f;
}

// The values must already be in the file's own bit layout, since nothing is converted here. The
// flag turns both the sign of the height and the packing order; if only one of them changed, the
// picture would decode upside down.
BmpFile Direct(int bits, const Rows& stored, std::uint32_t headerSize = 40, bool bTopDown = false) {
  BmpFile f;
  f.headerSize = headerSize;
  f.width = static_cast<std::int32_t>(stored[0].size());
  f.height = static_cast<std::int32_t>(stored.size()) * (bTopDown ? -1 : 1);
  f.bits = bits;
  f.pixels = PackRows(stored, bits, bTopDown);
  return f;
}

struct Layout {
  const char* name;
  Bytes file;
  Rows expected;
};

std::vector<Layout> Layouts() {
  std::vector<Layout> v;
  // Nine pixels of one bit need a second byte, so the walk across a byte border is covered. The
  // second row is the complement of the first, which makes swapped rows visible.
  const Rows idx1 = {{1, 0, 1, 1, 0, 0, 1, 0, 1}, {0, 1, 0, 0, 1, 1, 0, 1, 0}};
  v.push_back({"pal1", Indexed(1, {K, W}, idx1, 2).Encode(), Map(idx1, [](auto i) { return i ? W : K; })});

  // With 0 colours used, the palette has 2^2 = 4 entries, and the indices below use all four.
  const std::vector<std::uint32_t> pal4 = {K, R, G, B};
  const Rows idx2 = {{3, 2, 1, 0, 3}, {0, 0, 2, 2, 1}};
  v.push_back({"pal2 palette size from the bit depth", Indexed(2, pal4, idx2, 0).Encode(),
               Map(idx2, [&](auto i) { return pal4[i]; })});

  // The middle colour has three different bytes, so swapped channels cannot go unnoticed as they
  // would with black and white. Three pixels of 4 bits also end a row in the middle of a byte.
  const std::vector<std::uint32_t> pal3 = {W, 0x123456, K};
  const Rows idx3 = {{2, 1, 0}, {0, 2, 1}, {1, 1, 2}};
  v.push_back({"pal4 palette size from colours used", Indexed(4, pal3, idx3, 3).Encode(),
               Map(idx3, [&](auto i) { return pal3[i]; })});
  v.push_back({"pal8", Indexed(8, pal3, idx3, 3).Encode(), Map(idx3, [&](auto i) { return pal3[i]; })});

  // The 12-byte header goes with palette entries of 3 bytes instead of 4, so the palette is left
  // empty here and filled below with the narrower entries.
  BmpFile core = Indexed(1, {}, idx1, 0);
  core.headerSize = 12;
  core.palette = PaletteBytes({0x203040, 0xA0B0C0}, 3);
  v.push_back({"core header, 3-byte palette", core.Encode(),
               Map(idx1, [](auto i) { return i ? 0xA0B0C0u : 0x203040u; })});

  std::vector<std::uint32_t> grey16;
  // Entry k has k in all six hex digits: index 15 is white, 0 is black and 7 is 0x777777.
  for (std::uint32_t k = 0; k < 16; ++k) grey16.push_back(k * 0x111111);
  BmpFile os2 = Indexed(4, grey16, {{15, 0, 7}}, 0);
  os2.headerSize = 16;
  v.push_back({"OS/2 2.x 16-byte header", os2.Encode(), {{W, K, 0x777777}}});

  const Rows rgb = {{R, G, B}, {W, K, 0x123456}};
  v.push_back({"rgb24 bottom-up", Direct(24, Map(rgb, Bgr)).Encode(), rgb});
  v.push_back({"rgb24 top-down", Direct(24, Map(rgb, Bgr), 40, true).Encode(), rgb});
  v.push_back({"rgb24 OS/2 2.x 64-byte header", Direct(24, Map(rgb, Bgr), 64).Encode(), rgb});
  // The top byte is set to 0x80 and the expected colours stay the same; a reader that took it for
  // alpha would blend or change them.
  v.push_back({"rgb32 plain, the fourth byte is no alpha",
               Direct(32, Map(rgb, [](auto c) { return Bgr(c) | 0x80000000u; })).Encode(), rgb});

  // 5-5-5 by default; 5 and 6 bits scale to 0..255 rounded: 16 -> 132, 32 -> 130.
  const Rows rgb555 = {{0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x4210}};
  // 0x4210 holds 16 in each 5-bit channel: 16 * 255 / 31 is 131.6, so 132 or 0x84, where cutting
  // off the fraction would give 131.
  v.push_back({"rgb16 5-5-5", Direct(16, rgb555).Encode(), {{W, R, G, B, 0x848484}}});
  // 0x8410 holds 16, 32 and 16. Green has 6 bits here, and 32 * 255 / 63 rounds to 130 or 0x82, so
  // it differs from the 0x84 of red and blue.
  BmpFile f565 = Direct(16, {{0xFFFF, 0xF800, 0x07E0, 0x001F, 0x8410}});
  f565.compression = 3;
  f565.masks = {0xF800, 0x07E0, 0x001F};
  v.push_back({"rgb16 5-6-5 bit fields after the header", f565.Encode(), {{W, R, G, B, 0x848284}}});
  // A header of 56 bytes contains the masks itself, four of them: 40 + 4 * 4. Hence the added
  // alpha mask. The entry above was already encoded and does not change with it.
  f565.headerSize = 56;
  f565.masks.push_back(0);  // alpha
  v.push_back({"rgb16 5-6-5 in a 56-byte header", f565.Encode(), {{W, R, G, B, 0x848284}}});

  // The stored values are the expected ones without a swap, because the masks below place red in
  // the low byte. A reader that ignored the masks would exchange red and blue.
  BmpFile xbgr = Direct(32, rgb, 108);
  xbgr.compression = 3;
  xbgr.masks = {0x0000FF, 0x00FF00, 0xFF0000};
  v.push_back({"rgb32 bit fields in a 108-byte header", xbgr.Encode(), rgb});
  // The last pixel holds 512 in each 10-bit channel: 512 * 255 / 1023 is 127.6, which rounds to
  // 128 or 0x80.
  BmpFile deep = Direct(32, {{0x3FF00000, 0x000FFC00, 0x000003FF, 0x20080200}}, 124);
  deep.compression = 3;
  deep.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  v.push_back({"rgb32 10-10-10 bit fields in a 124-byte header", deep.Encode(), {{R, G, B, 0x808080}}});
  // 52 bytes are the basic 40 and three masks of 4 bytes, with no alpha mask.
  deep.headerSize = 52;
  v.push_back({"rgb32 bit fields in a 52-byte header", deep.Encode(), {{R, G, B, 0x808080}}});

  // Stored rows bottom first. Row 0: a run of 3, an absolute run of 3 (padded),
  // end of line; row 1: a delta of (2, 1) into row 2, a run of 2; end of bitmap.
  BmpFile rle8 = Indexed(8, {W, K, R}, {{0, 0, 0, 0, 0, 0}, {0}, {0}}, 3);
  // The index rows above serve to set the size of 6 x 3; their packed bytes are replaced by the
  // run-length data.
  rle8.compression = 1;
  // In order: 3 1 gives K K K; 0 3 announces the literal indices 2 0 2, with a 0 to make their
  // length even; 0 0 ends the row. Then 0 2 2 1 moves two columns right and one row up, 2 2 gives
  // R R, and 0 1 ends the picture. Skipped pixels are expected as white, which is also palette
  // entry 0.
  rle8.pixels = {3, 1, 0, 3, 2, 0, 2, 0, 0, 0, 0, 2, 2, 1, 2, 2, 0, 1};
  v.push_back({"RLE8 with every escape", rle8.Encode(),
               {{W, W, R, R, W, W}, {W, W, W, W, W, W}, {K, K, K, R, W, R}}});
  // Row 0: a run of 4 alternating 1 and 2, an absolute run of 3 nibbles, end
  // of line; row 1: a delta of (1, 0), a run of 2; end of bitmap.
  BmpFile rle4 = Indexed(4, {W, K, R}, {{0, 0, 0, 0, 0, 0, 0}, {0}}, 3);
  rle4.compression = 2;
  // The run 4 0x12 alternates its two nibbles: K R K R. The absolute run takes the nibbles 2, 1, 0
  // from two bytes, already an even length, so no padding byte follows it.
  rle4.pixels = {4, 0x12, 0, 3, 0x21, 0x00, 0, 0, 0, 2, 1, 0, 2, 0x11, 0, 1};
  v.push_back({"RLE4 with every escape", rle4.Encode(), {{W, K, K, W, W, W, W}, {K, R, K, R, R, K, W}}});
  return v;
}

}  // namespace

TEST(BmpReader, DecodesEveryLayoutPixelExact) {
  for (const Layout& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    EXPECT_EQ(Decode(layout.file), layout.expected);
  }
}

TEST(BmpReader, ExpandRowGivesTheDecodedRows) {
  for (const Layout& layout : Layouts()) {
    const BmpReader reader(layout.file.data(), layout.file.size(), "pic.bmp");
    // Run-length rows have no fixed length in the file, so a single row cannot be found from its
    // number.
    if (reader.IsRunLength()) continue;
    SCOPED_TRACE(layout.name);
    for (int y = 0; y < reader.Height(); ++y) {
      std::vector<std::uint32_t> row(static_cast<std::size_t>(reader.Width()));
      reader.ExpandRow(y, row.data());
      EXPECT_EQ(row, layout.expected[static_cast<std::size_t>(y)]);
    }
  }
}

// Every prefix of every layout is refused or decoded; never read past its end.
// Every cut that takes pixel bytes away is refused, naming the file; only the
// last row's padding (at most 3 bytes) may be missing.
TEST(BmpReader, CutAnywhereIsRefusedCleanly) {
  for (const Layout& layout : Layouts()) {
    SCOPED_TRACE(layout.name);
    for (std::size_t n = 0; n < layout.file.size(); ++n) {
      try {
        Decode(Prefix(layout.file, n));
        // Reached when the prefix decoded. Adding 3 to n, rather than subtracting it from the
        // size, keeps the unsigned arithmetic from wrapping around.
        EXPECT_GE(n + 3, layout.file.size()) << "a cut to " << n << " bytes was read";
      } catch (const imgenv::Error& e) {
        // With 0 as the last start position, rfind can match only at the beginning, so this checks
        // that the message starts with the name.
        EXPECT_EQ(std::string(e.what()).rfind("pic.bmp", 0), 0u) << e.what();
      }
    }
  }
}

TEST(BmpReader, TheLastRowMayLackItsPadding) {
  // Three pixels take 9 bytes, padded to 12. Without 3 bytes the row is still whole; without 4 the
  // last pixel loses a byte.
  const Rows rgb = {{R, G, B}};
  const Bytes file = Direct(24, Map(rgb, Bgr)).Encode();
  EXPECT_EQ(Decode(Prefix(file, file.size() - 3)), rgb);
  EXPECT_EQ(DecodeError(Prefix(file, file.size() - 4)), "pic.bmp is cut short: 0 of 1 rows");
}

TEST(BmpReader, FieldsThatDoNotTouchThePixelsAreNotHeldAgainstAFile) {
  Bytes file = Indexed(8, {W, K}, {{0, 1}}, 2).Encode();
  // The values contradict the file on purpose: it really has 66 bytes, and its one row takes 4.
  PutU32(file, 2, 7);           // file size
  PutU16(file, 26, 9);          // planes
  PutU32(file, 34, 123456789);  // image size
  PutU32(file, 38, 0xFFFFFFFF);  // resolution
  EXPECT_EQ(Decode(file), (Rows{{W, K}}));
}

TEST(BmpReader, APaletteEndsWhereThePixelsBegin) {
  // Colours used claims 256 but the pixels start after two entries.
  BmpFile f = Indexed(8, {W, K}, {{0, 1, 1}}, 256);
  EXPECT_EQ(Decode(f.Encode()), (Rows{{W, K, K}}));
  // Index 2 would be valid in the 256 colours claimed, but its entry would be made of pixel bytes.
  // The two entries that fit before the pixels set the limit.
  f.pixels = PackRows({{0, 2, 1}}, 8);
  EXPECT_EQ(DecodeError(f.Encode()), "pic.bmp: palette index 2 outside a 2-colour palette");
}

namespace {

// The file is built by a function, so it is made while its case runs and under its trace. The
// message is compared whole.
struct Damage {
  const char* name;
  std::function<Bytes()> make;
  const char* message;
};

// The file has 74 bytes: 14 and 40 of headers, 8 of palette and three rows of 4. The offsets and
// sizes in the cases below rest on this.
Bytes Pal8() { return Indexed(8, {W, K}, {{0, 1, 0}, {1, 0, 1}, {0, 0, 1}}, 2).Encode(); }

Bytes With(Bytes file, const std::function<void(Bytes&)>& change) {
  change(file);
  return file;
}

// The single index only lets the helper build a palette, with 0 white and 1 black; size and data
// are then replaced. Nothing checks the data against the size, so a run may leave the picture.
Bytes Rle8(std::int32_t width, std::int32_t height, Bytes data) {
  BmpFile f = Indexed(8, {W, K}, {{0}}, 2);
  f.width = width;
  f.height = height;
  f.compression = 1;
  f.pixels = std::move(data);
  return f.Encode();
}

Bytes Rle4(std::int32_t width, Bytes data) {
  BmpFile f = Indexed(4, {W, K}, {{0}}, 2);
  f.width = width;
  f.compression = 2;
  f.pixels = std::move(data);
  return f.Encode();
}

// There are no pixel bytes at all, so a size that passes the checks ends as a file cut short.
Bytes Header(std::int32_t width, std::int32_t height) {
  BmpFile f;
  f.width = width;
  f.height = height;
  return f.Encode();
}

std::vector<Damage> Damages() {
  // Some files have several defects, and the message expected fixes which check comes first: the
  // pixel limit, for one, is judged before the missing rows. 32768 x 32768 is exactly the limit
  // and passes it, while one more row does not. The most negative height has a magnitude of
  // 2147483648, which does not fit 32 signed bits, so it must be widened before its sign is
  // turned.
  return {
      {"signature", [] { return With(Pal8(), [](Bytes& b) { b[1] = 'A'; }); },
       "pic.bmp is not a Windows bitmap: it does not start with \"BM\""},
      {"too short for any header", [] { return Bytes{'B', 'M', 0, 0, 0}; },
       "pic.bmp is cut short: 5 bytes, too few for the headers"},
      {"header shorter than it says", [] { return Prefix(Pal8(), 14 + 30); },
       "pic.bmp: the 40-byte header is cut short at 30 bytes"},
      {"unknown header size", [] { return With(Pal8(), [](Bytes& b) { PutU32(b, 14, 41); }); },
       "pic.bmp: unknown header size 41"},
      {"zero width", [] { return Header(0, 5); }, "pic.bmp: zero width"},
      {"negative width", [] { return Header(-3, 5); }, "pic.bmp: negative width -3"},
      {"zero height", [] { return Header(3, 0); }, "pic.bmp: zero height"},
      {"unknown bit depth", [] { return With(Pal8(), [](Bytes& b) { PutU16(b, 28, 7); }); },
       "pic.bmp: unknown bit depth 7"},
      {"unknown compression", [] { return With(Pal8(), [](Bytes& b) { PutU32(b, 30, 9); }); },
       "pic.bmp: unknown compression 9"},
      {"RLE8 of 4 bits", [] { return With(Pal8(), [](Bytes& b) { PutU16(b, 28, 4); PutU32(b, 30, 1); }); },
       "pic.bmp: RLE8 compression needs 8 bits per pixel, not 4"},
      {"bit fields of 24 bits", [] { return With(Header(1, 1), [](Bytes& b) { PutU32(b, 30, 3); }); },
       "pic.bmp: bit fields need 16 or 32 bits per pixel, not 24"},
      {"embedded PNG", [] { return With(Header(1, 1), [](Bytes& b) { PutU32(b, 30, 5); }); },
       "pic.bmp: unsupported compression (embedded PNG)"},
      {"masks cut short", [] { return With(Header(1, 1), [](Bytes& b) { PutU16(b, 28, 16); PutU32(b, 30, 3); }); },
       "pic.bmp is cut short in its bit-field masks"},
      {"mask with a hole",
       [] {
         BmpFile f = Direct(16, {{0}});
         f.compression = 3;
         // The red mask is 0xF100: bits 12 to 15 and bit 8, with a gap at bits 9 to 11.
         f.masks = {0xF000 | 0x0100, 0x07E0, 0x001F};
         return f.Encode();
       },
       "pic.bmp: the red bit-field mask 0xF100 is not contiguous"},
      {"pixel offset past the end", [] { return With(Pal8(), [](Bytes& b) { PutU32(b, 10, static_cast<std::uint32_t>(b.size() + 1)); }); },
       "pic.bmp: the pixel data offset 75 lies past the end of the file (74 bytes)"},
      {"pixel offset inside the headers", [] { return With(Pal8(), [](Bytes& b) { PutU32(b, 10, 40); }); },
       "pic.bmp: the pixel data offset 40 lies inside the headers"},
      {"no palette", [] { return With(Pal8(), [](Bytes& b) { PutU32(b, 10, 54); }); },
       "pic.bmp: no palette for its 8-bit pixels"},
      {"pixel data ends early", [] { return Prefix(Pal8(), Pal8().size() - 6); },
       "pic.bmp is cut short: 1 of 3 rows"},
      {"palette index outside the palette", [] { return Indexed(8, {W, K}, {{0, 1}, {200, 0}}, 2).Encode(); },
       "pic.bmp: palette index 200 outside a 2-colour palette"},
      {"1-bit index outside a 1-colour palette", [] { return Indexed(1, {W}, {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}, 1).Encode(); },
       "pic.bmp: palette index 1 outside a 1-colour palette"},
      {"over the pixel cap", [] { return Header(32768, 32769); },
       "pic.bmp: 32768x32769 pixels exceed the limit of 1073741824 pixels"},
      {"at the pixel cap", [] { return Header(32768, -32768); }, "pic.bmp is cut short: 0 of 32768 rows"},
      {"most negative height", [] { return Header(1, INT32_MIN); },
       "pic.bmp: 1x2147483648 pixels exceed the limit of 1073741824 pixels"},
      {"largest width", [] { return Header(INT32_MAX, 1); },
       "pic.bmp: 2147483647x1 pixels exceed the limit of 1073741824 pixels"},
      {"run-length data ends early", [] { return Rle8(2, 2, {2, 1, 0, 0}); },
       "pic.bmp is cut short: run-length data ends after 1 of 2 rows"},
      {"run-length data ends inside a delta", [] { return Rle8(2, 2, {0, 2, 1}); },
       "pic.bmp is cut short: run-length data ends inside a delta"},
      {"absolute run cut short", [] { return Rle8(4, 1, {0, 4, 1, 1, 1}); },
       "pic.bmp is cut short: run-length data ends inside an absolute run"},
      {"run leaves its row", [] { return Rle8(4, 1, {2, 1, 3, 1, 0, 1}); },
       "pic.bmp: a run of 3 pixels at column 2 leaves its row of 4"},
      {"absolute run leaves its row", [] { return Rle8(4, 1, {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}); },
       "pic.bmp: a run of 5 pixels at column 0 leaves its row of 4"},
      {"RLE4 run leaves its row", [] { return Rle4(3, {4, 0x11, 0, 1}); },
       "pic.bmp: a run of 4 pixels at column 0 leaves its row of 3"},
      {"run past the last row", [] { return Rle8(1, 1, {1, 1, 0, 0, 1, 1, 0, 1}); },
       "pic.bmp: a run lies past the last row"},
      {"end of line past the last row", [] { return Rle8(1, 1, {1, 1, 0, 0, 0, 0, 0, 1}); },
       "pic.bmp: run-length data goes past the last row"},
      {"delta leaves the picture to the right", [] { return Rle8(4, 2, {0, 2, 5, 0, 0, 1}); },
       "pic.bmp: a delta of (5, 0) at column 0 leaves the picture"},
      {"delta leaves the picture upwards", [] { return Rle8(4, 2, {1, 1, 0, 2, 0, 2, 0, 1}); },
       "pic.bmp: a delta of (0, 2) at column 1 leaves the picture"},
      {"run-length index outside the palette", [] { return Rle8(2, 1, {1, 1, 1, 7, 0, 1}); },
       "pic.bmp: palette index 7 outside a 2-colour palette"},
  };
}

}  // namespace

TEST(BmpReader, RefusesEveryKindOfDamage) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(DecodeError(d.make()), d.message);
  }
}

TEST(BmpReader, RunLengthMayEndWithoutItsEndMarkOnceThePictureIsFull) {
  // Both rows are full when the data stops. The second file also ends its last row, which is
  // allowed once; another end of line after it is refused, as the damage cases show.
  EXPECT_EQ(Decode(Rle8(2, 2, {2, 1, 0, 0, 2, 0})), (Rows{{W, W}, {K, K}}));
  EXPECT_EQ(Decode(Rle8(2, 2, {2, 1, 0, 0, 2, 0, 0, 0})), (Rows{{W, W}, {K, K}}));
}
