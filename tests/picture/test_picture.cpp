// TBitmap and RowReader over files: bitmaps through our reader, other formats
// through Qt (headless: no application object), one verdict for both.
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include "picture/Picture.h"
#include "BlockTestUtil.h"
#include "BmpFixture.h"
#include "GifFixture.h"
#include "PngFixture.h"

using imgenv::Error;
using pic::RowReader;
using pic::TBitmap;
using Rows = std::vector<std::vector<std::uint32_t>>;

namespace {

constexpr std::uint32_t K = 0x000000, W = 0xFFFFFF;

std::string WriteFile(const std::string& name, const Bytes& bytes) {
  const std::string path = TempPath(name);
  static const std::uint8_t kNone = 0;
  WriteBytes(path, bytes.empty() ? &kNone : bytes.data(), bytes.size());
  return path;
}

Bytes Encoded(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format));
  return Bytes(data.begin(), data.end());
}

Rows RowsOf(const TBitmap& bitmap) {
  Rows rows;
  for (int y = 0; y < bitmap.Height(); ++y)
    rows.emplace_back(bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width());
  return rows;
}

Rows RowsOf(RowReader& reader) {
  Rows rows;
  for (int y = 0; y < reader.Height(); ++y) {
    const std::uint32_t* p = reader.NextRow();
    rows.emplace_back(p, p + reader.Width());
  }
  return rows;
}

Rows Load(const std::string& path) {
  TBitmap bitmap;
  bitmap.LoadFromFile(path);
  return RowsOf(bitmap);
}

std::string LoadError(const std::string& path) {
  try {
    Load(path);
  } catch (const imgenv::Error& e) {
    return e.what();
  }
  return "(loaded)";
}

// The verdict of a reader that reads only the top row, then Finish.
std::string RowReaderError(const std::string& path) {
  try {
    RowReader reader(path);
    reader.NextRow();
    reader.Finish();
  } catch (const imgenv::Error& e) {
    return e.what();
  }
  return "(read)";
}

Bytes Pal8(const Rows& indices, std::uint32_t compression = 0, Bytes rle = {}) {
  BmpFile f;
  f.width = static_cast<std::int32_t>(indices[0].size());
  f.height = static_cast<std::int32_t>(indices.size());
  f.bits = 8;
  f.coloursUsed = 2;
  f.palette = PaletteBytes({W, K});
  f.compression = compression;
  f.pixels = compression ? rle : PackRows(indices, 8);
  return f.Encode();
}

// An icon file of one 2 x 2 icon, the PNG given.
Bytes Ico(const Bytes& png) {
  Bytes ico = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 32, 0};
  for (std::uint32_t v : {static_cast<std::uint32_t>(png.size()), 22u})
    for (int shift = 0; shift < 32; shift += 8) ico.push_back(static_cast<std::uint8_t>(v >> shift));
  ico.insert(ico.end(), png.begin(), png.end());
  return ico;
}

// An Apple icon file of one PNG-compressed 128 x 128 icon, the PNG given.
Bytes Icns(const Bytes& png) {
  Bytes icns = {'i', 'c', 'n', 's'};
  auto put32 = [&](std::size_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) icns.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  put32(16 + png.size());
  icns.insert(icns.end(), {'i', 'c', '0', '7'});
  put32(8 + png.size());
  icns.insert(icns.end(), png.begin(), png.end());
  return icns;
}

// 1x1 GIF whose only colour, black, is the transparent one.
const Bytes kTransparentGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                               0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04,
                               0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                               0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// A GIF of black (0) and white (1) pixels, its LZW data written as plain
// 3-bit codes with a clear code before every two, so that the codes keep
// their width: nCoded pixels of the rows, then the end code, in sub-blocks
// of up to 255 bytes; nBlocks of them at most.
Bytes TwoColourGif(const Rows& rows, std::size_t nCoded, std::size_t nBlocks = 1000) {
  const std::size_t width = rows[0].size();
  const auto w0 = std::uint8_t(width), w1 = std::uint8_t(width >> 8);
  const auto h0 = std::uint8_t(rows.size()), h1 = std::uint8_t(rows.size() >> 8);
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', w0, w1, h0, h1, 0x80, 0, 0,
               0, 0, 0, 0xFF, 0xFF, 0xFF,                      // black, white
               0x2C, 0, 0, 0, 0, w0, w1, h0, h1, 0x00, 2};     // the picture, LZW size 2
  Bytes data;
  std::uint32_t bits = 0;
  int nBits = 0;
  auto put = [&](std::uint32_t code) {
    bits |= code << nBits;
    for (nBits += 3; nBits >= 8; nBits -= 8, bits >>= 8) data.push_back(std::uint8_t(bits));
  };
  for (std::size_t i = 0; i < nCoded; ++i) {
    if (i % 2 == 0) put(4);  // clear
    put(rows[i / width][i % width] == W ? 1 : 0);
  }
  put(5);  // end
  if (nBits > 0) data.push_back(std::uint8_t(bits));
  for (std::size_t at = 0, nBlock = 0; at < data.size() && nBlock < nBlocks; at += 255, ++nBlock) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    gif.push_back(std::uint8_t(n));
    gif.insert(gif.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  gif.insert(gif.end(), {0, 0x3B});
  return gif;
}

}  // namespace

TEST(TBitmap, LoadsABitmapTopRowFirst) {
  TBitmap bitmap;
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  bitmap.LoadFromFile(WriteFile("a.bmp", Pal8({{0, 1, 1}, {1, 0, 0}})));
  ASSERT_EQ(bitmap.Width(), 3);
  ASSERT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(RowsOf(bitmap), (Rows{{W, K, K}, {K, W, W}}));
  EXPECT_EQ(bitmap.Pixel(2, 1), W);

  bitmap.LoadFromFile(WriteFile("b.bmp", Pal8({{1}})));  // reused by a later load
  EXPECT_EQ(RowsOf(bitmap), (Rows{{K}}));
}

TEST(TBitmap, AFailedLoadKeepsThePreviousPicture) {
  TBitmap bitmap;
  bitmap.LoadFromFile(WriteFile("good.bmp", Pal8({{0, 1}})));
  const Bytes file = Pal8({{0, 1}, {1, 0}});
  const std::string path = WriteFile("cut.bmp", Prefix(file, file.size() - 4));
  try {
    bitmap.LoadFromFile(path);
    FAIL() << "loaded a cut-short file";
  } catch (const imgenv::Error& e) {
    EXPECT_EQ(std::string(e.what()), path + " is cut short: 1 of 2 rows");
  }
  EXPECT_EQ(RowsOf(bitmap), (Rows{{W, K}}));

  // A damaged picture of the same size must not touch the pixels either.
  EXPECT_THROW(bitmap.LoadFromFile(WriteFile("index.bmp", Pal8({{1, 5}}))), imgenv::Error);
  EXPECT_THROW(bitmap.LoadFromFile(WriteFile("rle.bmp", Pal8({{0, 0}}, 1, {1, 1, 2, 1, 0, 1}))), imgenv::Error);
  EXPECT_EQ(RowsOf(bitmap), (Rows{{W, K}}));
  bitmap.LoadFromFile(WriteFile("same.bmp", Pal8({{1, 0}})));
  EXPECT_EQ(RowsOf(bitmap), (Rows{{K, W}}));
  bitmap.LoadFromFile(WriteFile("same-rle.bmp", Pal8({{0, 0}}, 1, {2, 1, 0, 1})));
  EXPECT_EQ(RowsOf(bitmap), (Rows{{K, K}}));
}

TEST(TBitmap, RefusesFilesItCannotRead) {
  const std::string missing = TempPath("missing.png");
  EXPECT_EQ(LoadError(missing), "cannot open " + missing + ": No such file or directory");
  const std::string empty = WriteFile("empty.bmp", {});
  EXPECT_EQ(LoadError(empty), empty + " is empty");
  const std::string text = WriteFile("notes.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
  EXPECT_EQ(LoadError(text), text + ": Unsupported image format");
  const std::string fifo = TempPath("fifo.bmp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(LoadError(fifo), fifo + " is not a regular file");  // at once: no writer is awaited
  EXPECT_EQ(RowReaderError(fifo), fifo + " is not a regular file");
  ::unlink(fifo.c_str());
  EXPECT_EQ(LoadError(testing::TempDir()), testing::TempDir() + " is not a regular file");
  // Formats whose Qt readers take damage without a word are not read at all.
  const std::string xbm = WriteFile("cut.xbm", Bytes{'#', 'd', 'e', 'f', 'i', 'n', 'e', ' ', 'w', '_', 'w', 'i', 'd', 't', 'h', ' ', '8', '\n',
                                                     '#', 'd', 'e', 'f', 'i', 'n', 'e', ' ', 'w', '_', 'h', 'e', 'i', 'g', 'h', 't', ' ', '8', '\n',
                                                     's', 't', 'a', 't', 'i', 'c', ' ', 'c', 'h', 'a', 'r', ' ', 'w', '_', 'b', 'i', 't', 's', '[', ']', ' ', '=', ' ', '{', '0', 'x', '0', '1', ','});
  EXPECT_EQ(LoadError(xbm), xbm + ": XBM pictures are not read, since damage in them goes unnoticed");
}

// A 2 x 1 grey TIFF (little-endian) with a tag libtiff does not know, which
// makes libtiff warn.
Bytes TiffWithUnknownTag() {
  Bytes t = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const std::uint16_t entries[][2] = {{256, 2}, {257, 1}, {258, 8}, {259, 1}, {262, 1},
                                      {273, 0}, {277, 1}, {278, 1}, {279, 2}, {65000, 7}};
  const std::size_t nData = 8 + 2 + 12 * std::size(entries) + 4;
  t.push_back(static_cast<std::uint8_t>(std::size(entries)));
  t.push_back(0);
  for (const auto& [tag, value] : entries) {
    const std::uint32_t v = tag == 273 ? static_cast<std::uint32_t>(nData) : value;
    const Bytes e = {std::uint8_t(tag), std::uint8_t(tag >> 8), 3, 0, 1, 0, 0, 0,
                     std::uint8_t(v), std::uint8_t(v >> 8), 0, 0};
    t.insert(t.end(), e.begin(), e.end());
  }
  t.insert(t.end(), {0, 0, 0, 0});
  t.insert(t.end(), {0x00, 0xFF});  // black, white
  return t;
}

// Library messages never reach standard error: libtiff's harmless warnings
// are dropped, its errors become the picture's.
TEST(TBitmap, LibraryMessagesStayOffStandardError) {
  const Bytes tiff = TiffWithUnknownTag();
  testing::internal::CaptureStderr();
  const Rows rows = Load(WriteFile("tag.tif", tiff));
  const std::string cutPath = WriteFile("cut.tif", Prefix(tiff, tiff.size() - 1));
  const std::string cut = LoadError(cutPath);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(rows, (Rows{{K, W}}));
  EXPECT_EQ(cut.rfind(cutPath + ": TIFF", 0), 0u) << cut;
}

// Qt's own classes speak of themselves ("QBuffer::seek: Invalid pos"): the
// message speaks of the picture instead.
TEST(TBitmap, QtsOwnWordsStayOutOfTheMessage) {
  Bytes tiff = TiffWithUnknownTag();
  tiff[8 + 2 + 12 * 5 + 8] = 0x1E;  // the strip's offset, 1054: beyond the file
  tiff[8 + 2 + 12 * 5 + 9] = 0x04;
  const std::string path = WriteFile("far.tif", tiff);
  EXPECT_EQ(LoadError(path), path + ": the TIFF data is damaged");
}

// Qt's GIF reader would fill in a picture whose data is cut short.
TEST(TBitmap, RefusesAGifCutShortInItsPicture) {
  for (std::size_t n = 13; n < kTransparentGif.size() - 1; ++n) {
    const std::string path = WriteFile("cut.gif", Prefix(kTransparentGif, n));
    EXPECT_EQ(LoadError(path), path + ": the file is cut short") << n << " bytes";
  }
  // Only the trailer missing: the picture is whole.
  EXPECT_EQ(Load(WriteFile("notrailer.gif", Prefix(kTransparentGif, kTransparentGif.size() - 1))), (Rows{{W}}));
}

// A picture whose LZW data ends before its last pixel: at its end code, or
// at the end of its sub-blocks. Qt's reader would fill in the rest.
TEST(TBitmap, RefusesAGifWhosePictureDataEndsEarly) {
  Rows rows(3, std::vector<std::uint32_t>(400, W));
  for (std::size_t x = 0; x < 400; ++x) rows[x % 3][x] = K;
  EXPECT_EQ(Load(WriteFile("whole.gif", TwoColourGif(rows, 1200))), rows);
  const std::string early = WriteFile("early.gif", TwoColourGif(rows, 600));
  EXPECT_EQ(LoadError(early), early + ": its picture's data ends after 600 of its 1200 pixels");
  // An encoder's LZW, its table full long before the end: read as Qt reads it.
  std::vector<std::uint8_t> noise(300 * 200);
  std::uint32_t seed = 12345;
  for (std::uint8_t& p : noise) p = std::uint8_t((seed = seed * 1103515245 + 12345) >> 24);
  const std::string grey = WriteFile("grey.gif", GreyGif(300, 200, noise));
  Rows expected(200, std::vector<std::uint32_t>(300));
  for (std::size_t i = 0; i < noise.size(); ++i) expected[i / 300][i % 300] = noise[i] * 0x010101u;
  EXPECT_EQ(Load(grey), expected);
  // Two sub-blocks of 255 bytes hold 1360 codes: 906 pixels, with a clear
  // code before every two.
  const std::string blocks = WriteFile("blocks.gif", TwoColourGif(rows, 1200, 2));
  EXPECT_EQ(LoadError(blocks), blocks + ": its picture's data ends after 906 of its 1200 pixels");
}

// The bytes decide the format, never the name.
TEST(TBitmap, ReadsEveryFormatByItsContent) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(qRgb(0x12, 0x34, 0x56));
  image.setPixel(1, 1, qRgb(0, 0, 0));
  const Rows expected = {{0x563412, 0x563412, 0x563412}, {0x563412, K, 0x563412}};
  EXPECT_EQ(Load(WriteFile("png.bmp", Encoded(image, "PNG"))), expected);
  EXPECT_EQ(Load(WriteFile("bmp.png", Encoded(image, "BMP"))), expected);
  EXPECT_EQ(Load(WriteFile("tif.jpg", Encoded(image, "TIFF"))), expected);
  EXPECT_EQ(Load(WriteFile("gif.png", kTransparentGif)), (Rows{{W}}));
  QImage grey(8, 8, QImage::Format_Grayscale8);
  grey.fill(200);
  EXPECT_EQ(Load(WriteFile("jpeg.gif", Encoded(grey, "JPEG"))), Rows(8, std::vector<std::uint32_t>(8, 0xC8C8C8)));
}

TEST(TBitmap, CompositesTransparencyOverWhite) {
  QImage image(4, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(255, 0, 0, 255));
  image.setPixel(1, 0, qRgba(0, 0, 0, 0));
  image.setPixel(2, 0, qRgba(0, 0, 0, 128));
  image.setPixel(3, 0, qRgba(0, 0, 255, 64));
  EXPECT_EQ(Load(WriteFile("alpha.png", Encoded(image, "PNG"))),
            (Rows{{0x0000FF, W, 0x7F7F7F, 0xFFBFBF}}));
  EXPECT_EQ(Load(WriteFile("alpha.gif", kTransparentGif)), (Rows{{W}}));
}

// The opacity of every kind of PNG transparency as a grey: opaque black,
// transparent white; none for a picture without transparency, which leaves
// the bitmap as it was.
TEST(TBitmap, LoadOpacityGivesTheAlphaOfEveryKindOfTransparency) {
  auto grey = [](int a) { return static_cast<std::uint32_t>((255 - a) * 0x010101); };
  QImage rgba(4, 1, QImage::Format_ARGB32);
  const int alphas[] = {255, 0, 128, 64};
  for (int x = 0; x < 4; ++x) rgba.setPixel(x, 0, qRgba(255, 255, 255, alphas[x]));
  QImage deep = rgba.convertToFormat(QImage::Format_RGBA64);
  QImage indexed(3, 1, QImage::Format_Indexed8);
  indexed.setColorTable({qRgba(255, 0, 0, 255), qRgba(0, 0, 0, 0), qRgba(0, 255, 0, 100)});
  for (int x = 0; x < 3; ++x) indexed.setPixel(x, 0, static_cast<uint>(x));
  const Rows four{{grey(255), grey(0), grey(128), grey(64)}};
  const struct {
    const char* name;
    Bytes file;
    Rows expected;
  } cases[] = {{"rgba.png", Encoded(rgba, "PNG"), four},
               {"rgba16.png", Encoded(deep, "PNG"), four},
               {"palette.png", Encoded(indexed, "PNG"), Rows{{grey(255), grey(0), grey(100)}}}};
  for (const auto& c : cases) {
    TBitmap b;
    ASSERT_TRUE(pic::LoadOpacity(WriteFile(c.name, c.file), b)) << c.name;
    Rows rows(static_cast<std::size_t>(b.Height()));
    for (int y = 0; y < b.Height(); ++y) rows[static_cast<std::size_t>(y)].assign(b.ScanLine(y), b.ScanLine(y) + b.Width());
    EXPECT_EQ(rows, c.expected) << c.name;
  }
  QImage opaque(2, 1, QImage::Format_RGB32);
  opaque.fill(qRgb(10, 20, 30));
  for (const auto& [name, file] : {std::pair{"opaque.png", Encoded(opaque, "PNG")}, std::pair{"opaque.bmp", Encoded(opaque, "BMP")}}) {
    TBitmap b;
    b.Assign(1, 1, {K});
    EXPECT_FALSE(pic::LoadOpacity(WriteFile(name, file), b)) << name;
    EXPECT_EQ(b.Width(), 1) << name;
  }
}

TEST(TBitmap, ReadsOpaqueFormatsThroughQt) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(qRgb(0x12, 0x34, 0x56));
  image.setPixel(1, 1, qRgb(0, 0, 0));
  EXPECT_EQ(Load(WriteFile("rgb.png", Encoded(image, "PNG"))),
            (Rows{{0x563412, 0x563412, 0x563412}, {0x563412, K, 0x563412}}));
  EXPECT_EQ(Load(WriteFile("rgb.tif", Encoded(image, "TIFF"))),
            (Rows{{0x563412, 0x563412, 0x563412}, {0x563412, K, 0x563412}}));
  QImage grey(8, 8, QImage::Format_Grayscale8);
  grey.fill(200);
  EXPECT_EQ(Load(WriteFile("grey.jpg", Encoded(grey, "JPEG"))), Rows(8, std::vector<std::uint32_t>(8, 0xC8C8C8)));
}

TEST(TBitmap, RefusesACutShortJpegWithQtsReason) {
  QImage image(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, 128));
  const Bytes jpeg = Encoded(image, "JPEG");
  const std::string path = WriteFile("cut.jpg", Prefix(jpeg, jpeg.size() / 2));
  const std::string message = LoadError(path);
  EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
  EXPECT_NE(message.find("JPEG"), std::string::npos) << message;
  EXPECT_EQ(RowReaderError(path), message);
}

// libpng prints its errors itself; none of them may reach standard error.
TEST(TBitmap, RefusesDamagedPngsQuietly) {
  // 2 x 2, interlaced: the passes hold (0,0); (1,0); then the whole second row.
  const Bytes image = Deflated({0, 0x00, 0, 0xFF, 0, 0xFF, 0x00});
  const Bytes good = Png({{"IHDR", Ihdr(2, 2, true)}, {"IDAT", image}, {"IEND", {}}});
  EXPECT_EQ(Load(WriteFile("interlaced.png", good)), (Rows{{K, W}, {W, K}}));
  EXPECT_EQ(Load(WriteFile("icon.ico", Ico(good))), (Rows{{K, W}, {W, K}}));

  Bytes badCrc = good;
  badCrc[29] ^= 1;  // the CRC of the header chunk
  Bytes badData = Png({{"IHDR", Ihdr(2, 2, false)}, {"IDAT", Deflated({0, 0, 0})}, {"IEND", {}}});
  const struct {
    const char* name;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"cut.png", Prefix(good, 45), "the file is cut short"},
      {"noend.png", Prefix(good, good.size() - 12), "the file is cut short"},
      {"crc.png", badCrc, "IHDR: CRC error"},
      {"short.png", badData, "Not enough image data"},
      {"icon.ico", Ico(badData), "Not enough image data"},  // Qt hands icons to libpng too
      {"icon.icns", Icns(badData), "Not enough image data"},
      {"text.png", Bytes(20, 'x'), "Unsupported image format"},  // named, not made, a PNG
      {"huge.png", Png({{"IHDR", {0, 1, 0, 0, 0, 1, 0, 0, 8, 0, 0, 0, 0}}, {"IDAT", image}}),
       "65536x65536 pixels exceed the limit of 1073741824 pixels"},
  };
  for (const auto& c : cases) {
    const std::string path = WriteFile(c.name, c.bytes);
    testing::internal::CaptureStderr();
    const std::string message = LoadError(path);
    const std::string rowReaderMessage = RowReaderError(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
    EXPECT_EQ(message, path + ": " + c.reason);
    EXPECT_EQ(rowReaderMessage, message);
  }
}

TEST(TBitmap, LoadsPicturesBeyondQtsDefaultAllocationLimit) {
  QImage image(8200, 8200, QImage::Format_RGB32);  // 269 MB decoded
  image.fill(qRgb(255, 255, 255));
  image.setPixel(8199, 8199, qRgb(0, 0, 0));
  const std::string path = WriteFile("large.png", Encoded(image, "PNG"));
  image = QImage();
  RowReader reader(path);
  ASSERT_EQ(reader.Width(), 8200);
  ASSERT_EQ(reader.Height(), 8200);
  const std::uint32_t* p = nullptr;
  for (int y = 0; y < 8200; ++y) p = reader.NextRow();
  EXPECT_EQ(p[0], W);
  EXPECT_EQ(p[8199], K);
}

TEST(RowReader, GivesTheRowsLoadFromFileGives) {
  QImage image(5, 3, QImage::Format_ARGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) image.setPixel(x, y, qRgba(x * 50, y * 100, 7, 100 + x * 30));
  BmpFile topDown;
  topDown.width = 2;
  topDown.height = -2;
  topDown.pixels = PackRows({{0x010203, 0x040506}, {0x070809, 0x0A0B0C}}, 24, true);
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"plain.bmp", Pal8({{0, 1, 1}, {1, 0, 0}, {1, 1, 0}})},
      {"topdown.bmp", topDown.Encode()},
      {"rle.bmp", Pal8({{0, 0, 0}, {0, 0, 0}}, 1, {1, 1, 2, 0, 0, 0, 3, 1, 0, 1})},
      {"picture.png", Encoded(image, "PNG")},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::string path = WriteFile(name, bytes);
    RowReader reader(path);
    EXPECT_EQ(RowsOf(reader), Load(path));
  }
}

// Finish reads what the rows did not: the verdict is the one of a whole load.
TEST(RowReader, RefusesDamageInRowsThatAreNeverRead) {
  // The bottom row, read last, holds the bad index.
  const std::string badIndex = WriteFile("index.bmp", Pal8({{0, 1}, {1, 0}, {0, 9}}));
  EXPECT_EQ(RowReaderError(badIndex), badIndex + ": palette index 9 outside a 2-colour palette");
  EXPECT_EQ(LoadError(badIndex), RowReaderError(badIndex));

  // The top row, stored last, loses a pixel.
  const Bytes file = Pal8({{0, 1}, {1, 0}, {0, 1}});
  const std::string cutPath = WriteFile("cut.bmp", Prefix(file, file.size() - 3));
  EXPECT_EQ(RowReaderError(cutPath), cutPath + " is cut short: 2 of 3 rows");

  // The run-length data of the top row, stored last, leaves its row.
  const std::string rle = WriteFile("rle.bmp", Pal8({{0, 0}, {0, 0}}, 1, {2, 1, 0, 0, 3, 1, 0, 1}));
  EXPECT_EQ(RowReaderError(rle), rle + ": a run of 3 pixels at column 0 leaves its row of 2");
}

TEST(RowReaderDeathTest, ReadingPastTheLastRowIsAContractViolation) {
  const std::string path = WriteFile("one.bmp", Pal8({{0, 1}}));
  EXPECT_DEATH(
      {
        RowReader reader(path);
        reader.NextRow();
        reader.NextRow();
      },
      "Assertion failed: m_iNext < m_iHeight, file [^ ]*picture/src/Picture.cpp, line [0-9]+\n"
      "Abnormal program termination");
}

// A file that someone else cuts short while its rows are read: the reader
// names the file.
TEST(RowReader, ReportsAFileCutShortWhileItIsRead) {
  BmpFile f;
  f.width = 1000;
  f.height = 64;  // some 190 KB: pages enough to lose
  f.pixels = PackRows(Rows(64, std::vector<std::uint32_t>(1000, W)), 24);
  const std::string path = WriteFile("shrinks.bmp", f.Encode());
  RowReader reader(path);
  ASSERT_EQ(::truncate(path.c_str(), 100), 0);
  try {
    reader.NextRow();  // the top row, stored last
    FAIL() << "no error";
  } catch (const imgenv::Error& e) {
    EXPECT_EQ(std::string(e.what()), path + " was cut short while it was being read");
  }
}
