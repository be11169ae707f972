// Our PNG and JPEG decoders against Qt's readers, which decoded these formats
// before: every kind of PNG (depths, palettes, transparency, interlacing) and
// of JPEG (grey, colour, CMYK, EXIF orientations) gives the pixels Qt gives.
#include <cstdio>
#include <random>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <jpeglib.h>
#include <png.h>

#include <gtest/gtest.h>

#include "picture/Picture.h"
#include "BlockTestUtil.h"

using pic::RowReader;
using Pixels = std::vector<std::uint32_t>;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The picture as Qt decoded it for the tracer: upright, alpha over white.
Pixels QtPixels(const Bytes& file, int& iWidth, int& iHeight) {
  QByteArray data(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  QImage image = reader.read();
  EXPECT_FALSE(image.isNull()) << reader.errorString().toStdString();
  const bool bAlpha = image.hasAlphaChannel();
  image = image.convertToFormat(bAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
  iWidth = image.width();
  iHeight = image.height();
  Pixels pixels;
  for (int y = 0; y < image.height(); ++y) {
    const std::uint8_t* p = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x, p += 4) {
      const unsigned a = bAlpha ? p[3] : 255;
      std::uint32_t c = 0;
      for (int k = 0; k < 3; ++k) c |= ((p[k] * a + 255 * (255 - a) + 127) / 255) << (8 * k);
      pixels.push_back(c);
    }
  }
  return pixels;
}

Pixels OurPixels(const Bytes& file, int& iWidth, int& iHeight) {
  const std::string path = TempPath("decoder_picture");
  WriteBytes(path, file.data(), file.size());
  RowReader rows(path);
  iWidth = rows.Width();
  iHeight = rows.Height();
  Pixels pixels;
  for (int y = 0; y < rows.Height(); ++y) {
    const std::uint32_t* p = rows.NextRow();
    pixels.insert(pixels.end(), p, p + rows.Width());
  }
  std::remove(path.c_str());
  return pixels;
}

void ExpectAsQt(const Bytes& file) {
  int iQtWidth = 0, iQtHeight = 0, iWidth = 0, iHeight = 0;
  const Pixels expected = QtPixels(file, iQtWidth, iQtHeight);
  const Pixels pixels = OurPixels(file, iWidth, iHeight);
  ASSERT_EQ(iWidth, iQtWidth);
  ASSERT_EQ(iHeight, iQtHeight);
  for (std::size_t k = 0; k < pixels.size(); ++k)
    ASSERT_EQ(pixels[k], expected[k]) << "pixel " << k % static_cast<std::size_t>(iWidth) << ", "
                                      << k / static_cast<std::size_t>(iWidth);
}

struct PngKind {
  int iColourType;
  int iDepth;
  bool bTransparency;  // tRNS: a transparent colour, or palette alphas
  bool bInterlaced;
  int nPalette = 0;    // palette entries (fewer than the indices can address: clamped)
};

void PngToBytes(png_structp png, png_bytep p, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), p, p + n);
}
void NoFlush(png_structp) {}

// A 37 x 11 PNG of random samples (odd sizes: partial bytes, all 7 passes).
Bytes Png(const PngKind& k, std::mt19937& random) {
  constexpr int kW = 37, kH = 11;
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, PngToBytes, NoFlush);
  png_set_check_for_invalid_index(png, 0);  // indices beyond a short palette are written
  png_set_IHDR(png, info, kW, kH, k.iDepth, k.iColourType, k.bInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette(static_cast<std::size_t>(k.nPalette));
  for (auto& c : palette) c = {static_cast<png_byte>(random()), static_cast<png_byte>(random()), static_cast<png_byte>(random())};
  if (k.iColourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), k.nPalette);
  const int nMax = (1 << k.iDepth) - 1;
  Bytes alphas(static_cast<std::size_t>(k.nPalette / 2 + 1));
  for (auto& a : alphas) a = static_cast<png_byte>(random());
  // The transparent colour: a small value, which the random samples below meet.
  const auto sample = [&](int v) { return static_cast<png_uint_16>(v & nMax); };
  png_color_16 key{0, sample(1), sample(2), sample(3), sample(1)};
  if (k.bTransparency)
    png_set_tRNS(png, info, alphas.data(), k.iColourType == PNG_COLOR_TYPE_PALETTE ? static_cast<int>(alphas.size()) : 0,
                 k.iColourType == PNG_COLOR_TYPE_PALETTE ? nullptr : &key);
  png_write_info(png, info);
  const int nChannels = png_get_channels(png, info);
  const auto nRowBytes = static_cast<std::size_t>((kW * nChannels * k.iDepth + 7) / 8);
  std::vector<Bytes> rows(kH, Bytes(nRowBytes));
  for (auto& row : rows)
    for (auto& b : row) {
      b = static_cast<std::uint8_t>(random());
      if (random() % 4 == 0) b &= 3;  // some samples equal to the transparent colour
    }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

TEST(PictureDecoders, EveryKindOfPngGivesQtsPixels) {
  std::mt19937 random(7);
  const PngKind kinds[] = {
      {PNG_COLOR_TYPE_GRAY, 1, false, false},     {PNG_COLOR_TYPE_GRAY, 2, false, false},
      {PNG_COLOR_TYPE_GRAY, 4, false, true},      {PNG_COLOR_TYPE_GRAY, 8, false, false},
      {PNG_COLOR_TYPE_GRAY, 16, false, false},    {PNG_COLOR_TYPE_GRAY, 1, true, false},
      {PNG_COLOR_TYPE_GRAY, 4, true, false},      {PNG_COLOR_TYPE_GRAY, 8, true, true},
      {PNG_COLOR_TYPE_GRAY, 16, true, false},     {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, true}, {PNG_COLOR_TYPE_RGB, 8, false, false},
      {PNG_COLOR_TYPE_RGB, 8, false, true},       {PNG_COLOR_TYPE_RGB, 16, false, false},
      {PNG_COLOR_TYPE_RGB, 8, true, false},
      {PNG_COLOR_TYPE_RGBA, 8, false, false},     {PNG_COLOR_TYPE_RGBA, 16, false, false},
      {PNG_COLOR_TYPE_RGBA, 8, false, true},      {PNG_COLOR_TYPE_PALETTE, 1, false, false, 2},
      {PNG_COLOR_TYPE_PALETTE, 2, true, false, 4}, {PNG_COLOR_TYPE_PALETTE, 4, true, true, 16},
      {PNG_COLOR_TYPE_PALETTE, 8, true, false, 256}, {PNG_COLOR_TYPE_PALETTE, 8, false, false, 256},
      {PNG_COLOR_TYPE_PALETTE, 4, false, false, 5},  // indices beyond the palette
      {PNG_COLOR_TYPE_PALETTE, 8, true, false, 100},
  };
  for (const PngKind& k : kinds) {
    SCOPED_TRACE(testing::Message() << "colour type " << k.iColourType << ", " << k.iDepth << " bits"
                                    << (k.bTransparency ? ", tRNS" : "") << (k.bInterlaced ? ", interlaced" : ""));
    ExpectAsQt(Png(k, random));
  }
}

// Qt's reader garbles 16-bit RGB with a transparent colour (it reads the rows
// with the wrong layout); ours makes that colour white and rounds the others.
TEST(PictureDecoders, SixteenBitRgbWithATransparentColour) {
  std::mt19937 random(1);
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, PngToBytes, NoFlush);
  png_set_IHDR(png, info, 3, 1, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color_16 key{0, 0x0001, 0x0203, 0x0405, 0};
  png_set_tRNS(png, info, nullptr, 0, &key);
  png_write_info(png, info);
  Bytes row = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05,   // the transparent colour
               0x00, 0x01, 0x02, 0x03, 0x04, 0x06,   // one step off it: 1, 515, 1030
               0x12, 0x34, 0xFF, 0x7F, 0x80, 0x80};  // 4660, 65407, 32896
  png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  int iWidth = 0, iHeight = 0;
  EXPECT_EQ(OurPixels(out, iWidth, iHeight), (Pixels{0xFFFFFF, 0x040200, 0x80FF12}));
}

namespace {

struct JpegKind {
  J_COLOR_SPACE eIn;      // the samples given: JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
  J_COLOR_SPACE eStored;  // as the file holds them: YCbCr, grey, CMYK, YCCK
  bool bProgressive;
  int iOrientation;       // EXIF orientation, 0 for no EXIF data
  int iWidth = 29;
  int iHeight = 13;
};

// An EXIF block holding only the orientation, in the given byte order.
Bytes Exif(int iOrientation, bool bBig) {
  auto u16 = [bBig](std::uint32_t v) {
    return bBig ? Bytes{std::uint8_t(v >> 8), std::uint8_t(v)} : Bytes{std::uint8_t(v), std::uint8_t(v >> 8)};
  };
  auto u32 = [&](std::uint32_t v) {
    Bytes hi = u16(v >> 16), lo = u16(v & 0xFFFF);
    if (bBig) hi.insert(hi.end(), lo.begin(), lo.end());
    else lo.insert(lo.end(), hi.begin(), hi.end());
    return bBig ? hi : lo;
  };
  Bytes e = {'E', 'x', 'i', 'f', 0, 0};
  auto add = [&e](const Bytes& b) { e.insert(e.end(), b.begin(), b.end()); };
  add(bBig ? Bytes{'M', 'M'} : Bytes{'I', 'I'});
  add(u16(42));
  add(u32(8));
  add(u16(1));  // one entry: orientation, a SHORT
  add(u16(0x0112));
  add(u16(3));
  add(u32(1));
  add(u16(static_cast<std::uint32_t>(iOrientation)));
  add(u16(0));
  add(u32(0));  // no next directory
  return e;
}

// A JPEG (29 x 13 unless said) of a smooth pattern with some noise.
Bytes Jpeg(const JpegKind& k) {
  const int kW = k.iWidth, kH = k.iHeight;
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* pOut = nullptr;
  unsigned long nOut = 0;
  jpeg_mem_dest(&c, &pOut, &nOut);
  c.image_width = static_cast<JDIMENSION>(kW);
  c.image_height = static_cast<JDIMENSION>(kH);
  c.in_color_space = k.eIn;
  c.input_components = k.eIn == JCS_GRAYSCALE ? 1 : k.eIn == JCS_CMYK ? 4 : 3;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, k.eStored);
  jpeg_set_quality(&c, 90, TRUE);
  if (k.bProgressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  if (k.iOrientation) {
    const Bytes exif = Exif(k.iOrientation, k.iOrientation % 2 == 0);
    jpeg_write_marker(&c, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  }
  std::mt19937 random(3);
  Bytes row(static_cast<std::size_t>(kW * c.input_components));
  for (int y = 0; y < kH; ++y) {
    for (std::size_t i = 0; i < row.size(); ++i)
      row[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(y) * 19 + random() % 16);
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes file(pOut, pOut + nOut);
  std::free(pOut);
  return file;
}

}  // namespace

TEST(PictureDecoders, EveryKindOfJpegGivesQtsPixels) {
  std::vector<JpegKind> kinds = {
      {JCS_RGB, JCS_YCbCr, false, 0},        {JCS_RGB, JCS_YCbCr, true, 0},
      {JCS_RGB, JCS_RGB, false, 0},          {JCS_GRAYSCALE, JCS_GRAYSCALE, false, 0},
      {JCS_GRAYSCALE, JCS_GRAYSCALE, true, 0}, {JCS_RGB, JCS_GRAYSCALE, false, 0},
      {JCS_CMYK, JCS_CMYK, false, 0},        {JCS_CMYK, JCS_YCCK, false, 0},
  };
  for (int iOrientation = 1; iOrientation <= 8; ++iOrientation) {
    kinds.push_back({JCS_RGB, JCS_YCbCr, false, iOrientation});
    kinds.push_back({JCS_CMYK, JCS_CMYK, false, iOrientation});
  }
  for (const JpegKind& k : kinds) {
    SCOPED_TRACE(testing::Message() << "colour space " << k.eIn << " stored as " << k.eStored
                                    << (k.bProgressive ? ", progressive" : "") << ", orientation "
                                    << k.iOrientation);
    const Bytes file = Jpeg(k);
    ExpectAsQt(file);
    int iWidth = 0, iHeight = 0;
    OurPixels(file, iWidth, iHeight);
    EXPECT_EQ(iWidth, k.iOrientation >= 5 ? 13 : 29);  // turned a quarter, or not
  }
  // Damage is refused with libjpeg's words, as Qt refused it.
  Bytes cut = Jpeg({JCS_RGB, JCS_YCbCr, false, 0});
  cut.resize(cut.size() - 40);
  const std::string path = TempPath("cut.jpg");
  WriteBytes(path, cut.data(), cut.size());
  try {
    RowReader rows(path);
    rows.Finish();
    ADD_FAILURE() << "no error";
  } catch (const imgenv::Error& e) {
    EXPECT_EQ(std::string(e.what()), path + ": Corrupt JPEG data: premature end of data segment");
  }
}

namespace {

QString g_firstQtWarning;
void KeepFirstWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (g_firstQtWarning.isEmpty()) g_firstQtWarning = message.trimmed();
}

// What Qt's reader said first about the file while reading it.
std::string QtComplaint(const Bytes& file) {
  g_firstQtWarning.clear();
  const QtMessageHandler previous = qInstallMessageHandler(KeepFirstWarning);
  QByteArray data(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader(&buffer).read();
  qInstallMessageHandler(previous);
  return g_firstQtWarning.toStdString();
}

}  // namespace

// Damaged JPEGs are refused with the words Qt's reader had for them: the
// same libjpeg message, counting the same bytes.
TEST(PictureDecoders, DamagedJpegsAreRefusedInQtsWords) {
  // Large enough for libjpeg to read ahead, which it does by the input's pieces.
  const Bytes good = Jpeg({JCS_RGB, JCS_YCbCr, false, 0, 640, 480});
  Bytes junk = good;
  junk.insert(junk.end() - 2, 3000, 0x11);  // before the end-of-image marker
  Bytes marker = good;
  marker[good.size() - 20] = 0xFF;  // a marker inside the data: the data ends early
  marker[good.size() - 19] = 0xD0;
  const std::pair<const char*, Bytes> cases[] = {
      {"junk", junk}, {"marker", marker}, {"cut", Bytes(good.begin(), good.end() - 40)}};
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    const std::string path = TempPath("damaged.jpg");
    WriteBytes(path, file.data(), file.size());
    std::string message;
    try {
      RowReader rows(path);
      rows.Finish();
    } catch (const imgenv::Error& e) {
      message = e.what();
    }
    const std::string complaint = QtComplaint(file);
    EXPECT_FALSE(complaint.empty());
    EXPECT_EQ(message, path + ": " + complaint);
  }
}
