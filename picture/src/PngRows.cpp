// PNG pictures in one streaming pass: rows are decoded as they are asked for,
// the end chunks read by Finish. libpng reads the headers; the image data of
// pictures that are not interlaced is read by PngImageData as long as it is
// plain, and by libpng from where that stops, or over again for its verdict. Pixels are those Qt's reader
// gives: 16-bit channels rounded to 8 bits (v * 255 / 65535, to nearest), a
// transparent colour or alpha composited over white, palette indices beyond
// the palette taking its first colour. libpng's errors become the picture's,
// and its warnings (harmless by their nature) are dropped: nothing is printed.
#include <algorithm>
#include <array>
#include <new>
#include <vector>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>

#include "PngImageData.h"
#include "PngLimit.h"
#include "PictureSource.h"
#include "RowBuffer.h"

namespace pic {
namespace {

constexpr std::size_t kReadBytes = std::size_t{64} << 10;

// What libpng's callbacks share; plain data only, since libpng leaves a
// failing call by longjmp.
struct Io {
  const PictureFile* pFile;
  std::uint64_t nAt = 0;           // the file offset of buffer[nEnd]
  std::uint8_t* pBuffer = nullptr;  // kReadBytes
  std::size_t nNext = 0, nEnd = 0;
  bool bSystemError = false;  // szError the system's reason, iErrno its number
  int iErrno = 0;
  char szError[600] = {};
};

void ReadBytes(png_structp png, png_bytep pOut, png_size_t nWanted) {
  Io& io = *static_cast<Io*>(png_get_io_ptr(png));
  while (nWanted > 0) {
    if (io.nNext == io.nEnd) {
      std::size_t n = 0;
      try {
        n = io.pFile->ReadSome(io.nAt, io.pBuffer, kReadBytes);
      } catch (const imgenv::Error& e) {
        // The system's reason and number: Fail names the file.
        std::snprintf(io.szError, sizeof io.szError, "%s", e.Reason().c_str());
        io.iErrno = e.Errno();
        io.bSystemError = true;
        png_longjmp(png, 1);
      }
      if (n == 0) png_error(png, "the file is cut short");
      io.nAt += n;
      io.nNext = 0;
      io.nEnd = n;
    }
    const std::size_t n = std::min(nWanted, io.nEnd - io.nNext);
    std::memcpy(pOut, io.pBuffer + io.nNext, n);
    io.nNext += n;
    pOut += n;
    nWanted -= n;
  }
}

void KeepError(png_structp png, png_const_charp szMessage) {
  Io& io = *static_cast<Io*>(png_get_error_ptr(png));
  std::strncpy(io.szError, szMessage, sizeof io.szError - 1);
  png_longjmp(png, 1);
}

void DropWarning(png_structp, png_const_charp) {}

// 16 bits to 8, to nearest (v / 257 rounded), as Qt rounds them.
inline std::uint32_t Round16(const std::uint8_t* p) {
  const std::uint32_t v = std::uint32_t{p[0]} << 8 | p[1];
  return (v + 128) / 257;
}

inline std::uint32_t OverWhite(std::uint32_t c, std::uint32_t a) {
  return (c * a + 255 * (255 - a) + 127) / 255;
}

inline std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16; }

}  // namespace

// How a row of the file's samples becomes pixels.
enum class Conversion {
  kRgb,           // 8-bit RGB without a transparent colour: the bytes themselves
  kTable,         // palette indices and greys of up to 8 bits, through m_table
  kGrey16,        // 16-bit grey, no transparent colour
  kGrey16Key,     // 16-bit grey with a transparent grey
  kGreyAlpha8,
  kGreyAlpha16,
  kRgb8Key,       // 8-bit RGB with a transparent colour
  kRgb16,         // 16-bit RGB, a transparent colour or none
  kRgba8,
  kRgba16,
};

class PngRows : public PictureSource {
public:
  explicit PngRows(std::unique_ptr<PictureFile> file) : m_file(std::move(file)), m_read(kReadBytes) {}
  ~PngRows() override { png_destroy_read_struct(&m_png, &m_info, nullptr); }

  // Reads the headers and sets up the conversion; false with the error kept.
  bool Start();
  [[noreturn]] void Fail() const {
    if (m_io.bSystemError)
      throw imgenv::Error(imgenv::ErrorKind::kRead, m_file->Path(), m_io.szError, m_io.iErrno);
    throw imgenv::Error(imgenv::ErrorKind::kDamaged, m_file->Path(), m_io.szError);
  }
  bool Interlaced() const { return m_nPasses > 1; }
  // Rows of the pixels' opacity instead of their colours (Opaque).
  void ReadOpacity() { m_bOpacity = true; }
  // Whether the picture has alpha or a transparent colour.
  bool Transparent() const { return m_bTransparent; }

  PixelRow NextRow() override {
    if (m_bFast) {
      if (const std::uint8_t* p = m_fast->NextRow()) {
        ++m_iNext;
        return Convert(m_nUnpackBits ? Unpack(p) : p);
      }
      LeaveToLibpng();
    }
    if (!ReadRow()) Fail();
    ++m_iNext;
    return Convert(m_raw.data());
  }

  void Finish() override {
    if (m_bFast) {
      for (; m_iNext < Height() && m_fast->NextRow(); ++m_iNext) {
      }
      if (m_iNext == Height() && m_fast->EndsCleanly()) return;
      LeaveToLibpng();
    }
    if (!ReadRest()) Fail();
  }

  // The whole picture at once: interlaced rows come in passes over all of it.
  std::vector<std::uint32_t> DecodeInterlaced();

private:
  // The image data read by PngImageData where it is plain.
  void ReadImageDataOurselves(int iColourType, int iDepth);
  // The rest to libpng, which reads the rows handed out so far again first.
  void LeaveToLibpng();
  bool SkipRows();  // the rows handed out so far, read by libpng
  // Samples of m_nUnpackBits bits into a byte each, as png_set_packing has them.
  const std::uint8_t* Unpack(const std::uint8_t* p);
  bool ReadRow();
  bool ReadRest();
  bool ReadAllPasses(std::uint8_t* pImage);
  PixelRow Convert(const std::uint8_t* p);
  PixelRow ConvertOpacity(const std::uint8_t* p);
  void BuildTable(int iColourType, int iDepth);
  bool Key(const std::uint8_t* p, int nChannels) const {
    for (std::size_t c = 0; c < static_cast<std::size_t>(nChannels); ++c)
      if ((std::uint32_t{p[2 * c]} << 8 | p[2 * c + 1]) != m_key[c]) return false;
    return true;
  }

  std::unique_ptr<PictureFile> m_file;
  RowBuffer m_read;
  Io m_io;
  png_structp m_png = nullptr;
  png_infop m_info = nullptr;
  int m_nPasses = 1;
  Conversion m_conversion = Conversion::kRgb;
  std::array<std::uint32_t, 256> m_table{};
  std::array<std::uint32_t, 3> m_key{};  // the transparent colour, as stored
  std::vector<std::uint8_t> m_raw;      // one row of samples
  std::vector<std::uint32_t> m_pixels;  // one row of pixels
  int m_iNext = 0;
  std::unique_ptr<PngImageData> m_fast;
  bool m_bFast = false;              // m_fast reads the rows
  std::vector<std::uint8_t> m_skipped;  // the rows libpng reads again
  int m_nUnpackBits = 0;  // 1, 2 or 4; 0: none
  bool m_bTransparent = false;
  bool m_bOpacity = false;
  std::array<std::uint8_t, 256> m_alpha{};  // the alpha of every palette index or grey
};

bool PngRows::Start() {
  m_io.pFile = m_file.get();
  m_io.pBuffer = m_read.Data();
  m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_io, KeepError, DropWarning);
  m_info = m_png ? png_create_info_struct(m_png) : nullptr;
  if (!m_info) {
    std::strcpy(m_io.szError, "not enough memory to read the picture");
    return false;
  }
  if (setjmp(png_jmpbuf(m_png))) return false;
  png_set_read_fn(m_png, &m_io, ReadBytes);
  png_read_info(m_png, m_info);
  RefuseOversizedPng(m_png, m_info);
  const png_uint_32 nWidth = png_get_image_width(m_png, m_info);
  const png_uint_32 nHeight = png_get_image_height(m_png, m_info);
  SetSize(static_cast<int>(nWidth), static_cast<int>(nHeight));
  const int iColourType = png_get_color_type(m_png, m_info);
  const int iDepth = png_get_bit_depth(m_png, m_info);
  if (iDepth < 8) png_set_packing(m_png);
  const bool bKey = png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
  m_bTransparent = bKey || (iColourType & PNG_COLOR_MASK_ALPHA) != 0;
  png_color_16p pKey = nullptr;
  if (bKey && !(iColourType & PNG_COLOR_MASK_PALETTE)) {
    png_get_tRNS(m_png, m_info, nullptr, nullptr, &pKey);
    m_key = {pKey->red, pKey->green, pKey->blue};
    if (iColourType == PNG_COLOR_TYPE_GRAY) m_key[0] = pKey->gray;
  }
  switch (iColourType) {
    case PNG_COLOR_TYPE_PALETTE: m_conversion = Conversion::kTable; break;
    case PNG_COLOR_TYPE_GRAY:
      m_conversion = iDepth <= 8 ? Conversion::kTable : bKey ? Conversion::kGrey16Key : Conversion::kGrey16;
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      m_conversion = iDepth == 8 ? Conversion::kGreyAlpha8 : Conversion::kGreyAlpha16;
      break;
    case PNG_COLOR_TYPE_RGB:
      m_conversion = iDepth == 16 ? Conversion::kRgb16 : bKey ? Conversion::kRgb8Key : Conversion::kRgb;
      break;
    default: m_conversion = iDepth == 8 ? Conversion::kRgba8 : Conversion::kRgba16; break;
  }
  if (m_conversion == Conversion::kTable) BuildTable(iColourType, iDepth);
  m_nPasses = png_set_interlace_handling(m_png);
  png_read_update_info(m_png, m_info);
  m_raw.resize(png_get_rowbytes(m_png, m_info));
  m_pixels.resize(static_cast<std::size_t>(Width()));
  if (!Interlaced()) ReadImageDataOurselves(iColourType, iDepth);
  return true;
}

void PngRows::ReadImageDataOurselves(int iColourType, int iDepth) {
  // libpng has read the first IDAT's length and type, and no further.
  const std::uint64_t nAt = m_io.nAt - (m_io.nEnd - m_io.nNext);
  const int nChannels = iColourType == PNG_COLOR_TYPE_RGB         ? 3
                        : iColourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                        : iColourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                   : 1;
  const std::size_t nBits = static_cast<std::size_t>(Width()) * static_cast<std::size_t>(nChannels * iDepth);
  m_nUnpackBits = iDepth < 8 ? iDepth : 0;
  m_fast = std::make_unique<PngImageData>(*m_file, nAt - 8, (nBits + 7) / 8, std::max(1, nChannels * iDepth / 8),
                                          Height());
  m_bFast = true;
}

// The row handed out last stays as it was: Finish may come after it.
void PngRows::LeaveToLibpng() {
  m_bFast = false;
  m_skipped.resize(m_raw.size());
  if (!SkipRows()) Fail();
}

bool PngRows::SkipRows() {
  if (setjmp(png_jmpbuf(m_png))) return false;
  for (int y = 0; y < m_iNext; ++y) png_read_row(m_png, m_skipped.data(), nullptr);
  return true;
}

const std::uint8_t* PngRows::Unpack(const std::uint8_t* p) {
  const int nBits = m_nUnpackBits, nPerByte = 8 / nBits;
  const unsigned mask = (1u << nBits) - 1;
  for (int x = 0; x < Width(); ++x)
    m_raw[static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(p[x / nPerByte] >> (8 - nBits * (x % nPerByte + 1)) & mask);
  return m_raw.data();
}

// Every possible index a colour, so that no index needs a check: those beyond
// a short palette take its first colour, as with Qt's reader.
void PngRows::BuildTable(int iColourType, int iDepth) {
  if (iColourType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp pPalette = nullptr;
    int nColours = 0;
    png_get_PLTE(m_png, m_info, &pPalette, &nColours);
    png_bytep pAlpha = nullptr;
    int nAlpha = 0;
    if (png_get_valid(m_png, m_info, PNG_INFO_tRNS)) png_get_tRNS(m_png, m_info, &pAlpha, &nAlpha, nullptr);
    for (int i = 0; i < 256; ++i) {
      const int k = i < nColours ? i : 0;
      const std::uint32_t a = k < nAlpha ? pAlpha[k] : 255;
      m_alpha[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(a);
      m_table[static_cast<std::size_t>(i)] =
          Rgb(OverWhite(pPalette[k].red, a), OverWhite(pPalette[k].green, a), OverWhite(pPalette[k].blue, a));
    }
    return;
  }
  const int nColours = 1 << iDepth;
  m_alpha.fill(255);
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t c = static_cast<std::uint32_t>(std::min(i, nColours - 1) * 255 / (nColours - 1));
    m_table[static_cast<std::size_t>(i)] = Rgb(c, c, c);
  }
  if (png_get_valid(m_png, m_info, PNG_INFO_tRNS) && m_key[0] < 256) {
    m_table[m_key[0]] = 0xFFFFFF;
    m_alpha[m_key[0]] = 0;
  }
}

bool PngRows::ReadRow() {
  if (setjmp(png_jmpbuf(m_png))) return false;
  png_read_row(m_png, m_raw.data(), nullptr);
  return true;
}

bool PngRows::ReadRest() {
  if (setjmp(png_jmpbuf(m_png))) return false;
  for (; m_iNext < Height(); ++m_iNext) png_read_row(m_png, m_raw.data(), nullptr);
  png_read_end(m_png, nullptr);
  return true;
}

bool PngRows::ReadAllPasses(std::uint8_t* pImage) {
  if (setjmp(png_jmpbuf(m_png))) return false;
  const std::size_t nRowBytes = m_raw.size();
  for (int pass = 0; pass < m_nPasses; ++pass)
    for (int y = 0; y < Height(); ++y) png_read_row(m_png, pImage + static_cast<std::size_t>(y) * nRowBytes, nullptr);
  png_read_end(m_png, nullptr);
  return true;
}

std::vector<std::uint32_t> PngRows::DecodeInterlaced() {
  std::vector<std::uint32_t> pixels = AllocatePixels(m_file->Path(), Width(), Height());
  std::vector<std::uint8_t> image;
  try {
    image.resize(m_raw.size() * static_cast<std::size_t>(Height()));
  } catch (const std::bad_alloc&) {
    throw imgenv::Error(imgenv::ErrorKind::kDamaged, m_file->Path(), "not enough memory to read the picture");
  }
  if (!ReadAllPasses(image.data())) Fail();
  m_iNext = Height();
  for (int y = 0; y < Height(); ++y)
    ExpandPixels(Convert(image.data() + static_cast<std::size_t>(y) * m_raw.size()), Width(),
                 pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()));
  return pixels;
}

PixelRow PngRows::Convert(const std::uint8_t* p) {
  if (m_bOpacity) return ConvertOpacity(p);
  const int n = Width();
  std::uint32_t* q = m_pixels.data();
  switch (m_conversion) {
    case Conversion::kRgb: return {p, PixelLayout::kRgb24};
    case Conversion::kTable:
      for (int x = 0; x < n; ++x) q[x] = m_table[p[x]];
      break;
    case Conversion::kGrey16:
      for (int x = 0; x < n; ++x, p += 2) q[x] = Rgb(Round16(p), Round16(p), Round16(p));
      break;
    case Conversion::kGrey16Key:
      for (int x = 0; x < n; ++x, p += 2) q[x] = Key(p, 1) ? 0xFFFFFF : Rgb(Round16(p), Round16(p), Round16(p));
      break;
    case Conversion::kGreyAlpha8:
      for (int x = 0; x < n; ++x, p += 2) {
        const std::uint32_t g = OverWhite(p[0], p[1]);
        q[x] = Rgb(g, g, g);
      }
      break;
    case Conversion::kGreyAlpha16:
      for (int x = 0; x < n; ++x, p += 4) {
        const std::uint32_t g = OverWhite(Round16(p), Round16(p + 2));
        q[x] = Rgb(g, g, g);
      }
      break;
    case Conversion::kRgb8Key:
      for (int x = 0; x < n; ++x, p += 3)
        q[x] = p[0] == m_key[0] && p[1] == m_key[1] && p[2] == m_key[2] ? 0xFFFFFF : Rgb(p[0], p[1], p[2]);
      break;
    case Conversion::kRgb16: {
      const bool bKey = png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
      for (int x = 0; x < n; ++x, p += 6)
        q[x] = bKey && Key(p, 3) ? 0xFFFFFF : Rgb(Round16(p), Round16(p + 2), Round16(p + 4));
      break;
    }
    case Conversion::kRgba8:
      for (int x = 0; x < n; ++x, p += 4) q[x] = Rgb(OverWhite(p[0], p[3]), OverWhite(p[1], p[3]), OverWhite(p[2], p[3]));
      break;
    case Conversion::kRgba16:
      for (int x = 0; x < n; ++x, p += 8) {
        const std::uint32_t a = Round16(p + 6);
        q[x] = Rgb(OverWhite(Round16(p), a), OverWhite(Round16(p + 2), a), OverWhite(Round16(p + 4), a));
      }
      break;
  }
  return {reinterpret_cast<const std::uint8_t*>(q), PixelLayout::kRgbx32};
}

// The opacity a as a grey: opaque black, transparent white.
inline std::uint32_t Ink(std::uint32_t a) { return Rgb(255 - a, 255 - a, 255 - a); }

PixelRow PngRows::ConvertOpacity(const std::uint8_t* p) {
  const int n = Width();
  std::uint32_t* q = m_pixels.data();
  const bool bKey = png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
  switch (m_conversion) {
    case Conversion::kRgb:
    case Conversion::kGrey16: std::fill(q, q + n, Ink(255)); break;
    case Conversion::kTable:
      for (int x = 0; x < n; ++x) q[x] = Ink(m_alpha[p[x]]);
      break;
    case Conversion::kGrey16Key:
      for (int x = 0; x < n; ++x, p += 2) q[x] = Ink(Key(p, 1) ? 0 : 255);
      break;
    case Conversion::kGreyAlpha8:
      for (int x = 0; x < n; ++x, p += 2) q[x] = Ink(p[1]);
      break;
    case Conversion::kGreyAlpha16:
      for (int x = 0; x < n; ++x, p += 4) q[x] = Ink(Round16(p + 2));
      break;
    case Conversion::kRgb8Key:
      for (int x = 0; x < n; ++x, p += 3)
        q[x] = Ink(p[0] == m_key[0] && p[1] == m_key[1] && p[2] == m_key[2] ? 0 : 255);
      break;
    case Conversion::kRgb16:
      for (int x = 0; x < n; ++x, p += 6) q[x] = Ink(bKey && Key(p, 3) ? 0 : 255);
      break;
    case Conversion::kRgba8:
      for (int x = 0; x < n; ++x, p += 4) q[x] = Ink(p[3]);
      break;
    case Conversion::kRgba16:
      for (int x = 0; x < n; ++x, p += 8) q[x] = Ink(Round16(p + 6));
      break;
  }
  return {reinterpret_cast<const std::uint8_t*>(q), PixelLayout::kRgbx32};
}

std::unique_ptr<PictureSource> OpenPngOpacity(std::unique_ptr<PictureFile> file) {
  auto rows = std::make_unique<PngRows>(std::move(file));
  if (!rows->Start()) rows->Fail();
  if (!rows->Transparent()) return nullptr;
  rows->ReadOpacity();
  if (!rows->Interlaced()) return rows;
  const int iWidth = rows->Width(), iHeight = rows->Height();
  return DecodedRows(iWidth, iHeight, rows->DecodeInterlaced());
}

std::unique_ptr<PictureSource> OpenPng(std::unique_ptr<PictureFile> file) {
  auto rows = std::make_unique<PngRows>(std::move(file));
  if (!rows->Start()) rows->Fail();
  if (!rows->Interlaced()) return rows;
  const int iWidth = rows->Width(), iHeight = rows->Height();
  return DecodedRows(iWidth, iHeight, rows->DecodeInterlaced());
}

}  // namespace pic
