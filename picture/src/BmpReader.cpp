/*
 * Parses a bitmap's headers into checked fields, then turns its stored rows into 0x00BBGGRR
 * pixels. Both constructors run ReadHeaders, whose steps build on each other: depth and
 * compression, size and stride, channels, pixel offset, palette. Uncompressed rows then pass
 * through ExpandStored, whether they come from the buffer by way of StoredRow or from a caller by
 * way of RowPixels; Decode hands run-length data to DecodeRunLength, which makes its own checks.
 * Every refusal goes through Fail, which throws, so a constructed reader has passed its header
 * checks and its methods only read the fields.
 */
#include "BmpReader.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "Contract.h"
#include "BmpBytes.h"
#include "PictureFormat.h"
#include "picture/Picture.h"

namespace pic {

using bmp::I32;
using bmp::Rgb;
using bmp::U16;
using bmp::U32;

namespace {

constexpr std::size_t kFileHeaderSize = 14;

// Compression codes of the info header.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;  // OS/2 2.x: Huffman 1D
constexpr std::uint32_t kBiJpeg = 4;       // OS/2 2.x: RLE24
constexpr std::uint32_t kBiPng = 5;
constexpr std::uint32_t kBiAlphaBitFields = 6;

// The longest result, "0x" with eight digits and the terminator, takes 11 characters, so the
// buffer never truncates it.
std::string Hex(std::uint32_t u) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%X", u);
  return s;
}

// Palette index of pixel x in a row of kBits-bit pixels, leftmost pixel in the
// high bits of a byte.
template <int kBits>
unsigned IndexAt(const std::uint8_t* pRow, int x) {
  constexpr int kPerByte = 8 / kBits;
  // With 4-bit pixels, x = 2 gives shift 8 - 4 * 1 = 4, the high half of byte 1; x = 3 gives shift
  // 0, its low half.
  const int iShift = 8 - kBits * (x % kPerByte + 1);
  return (pRow[x / kPerByte] >> iShift) & ((1u << kBits) - 1);
}

template <int kBits>
void ExpandIndexed(const std::uint8_t* pRow, int iWidth, const std::uint32_t* pPalette,
                   std::uint32_t* pOut) {
  // The index is not compared with the palette's size here; that is the work of CheckRow. Even an
  // 8-bit index stays within the 256 entries of m_palette.
  for (int x = 0; x < iWidth; ++x) pOut[x] = pPalette[IndexAt<kBits>(pRow, x)];
}

// The first index in the row that is uLimit or more, or -1.
template <int kBits>
int FirstIndexAtLeast(const std::uint8_t* pRow, int iWidth, unsigned uLimit) {
  // The limit is the count of usable colours, so an index equal to it is already bad.
  for (int x = 0; x < iWidth; ++x) {
    const unsigned u = IndexAt<kBits>(pRow, x);
    if (u >= uLimit) return static_cast<int>(u);
  }
  return -1;
}

}  // namespace

// Precomputes the scaling to 0..255, rounded to nearest. Mask 0x03E0 gives shift 5, 5 bits and
// uMax 31; value 16 becomes (16 * 255 + 15) / 31 = 132, and 31 becomes 255.
void BmpReader::Channel::Set(std::uint32_t uMaskOf) {
  uMask = uMaskOf;
  // countr_zero of 0 is 32, and shifting a 32-bit value by that much is undefined, so an empty
  // mask gets shift 0.
  iShift = uMask ? std::countr_zero(uMask) : 0;
  iBits = std::popcount(uMask);
  scaled.clear();
  // Wider masks get no table, which could need up to 2^32 entries; the empty table tells Of to
  // compute each value instead.
  if (iBits == 0 || iBits > 16) return;
  const std::uint32_t uMax = (1u << iBits) - 1;
  scaled.resize(std::size_t{uMax} + 1);
  for (std::uint32_t v = 0; v <= uMax; ++v)
    scaled[v] = static_cast<std::uint8_t>((v * 255 + uMax / 2) / uMax);
}

std::uint32_t BmpReader::Channel::Of(std::uint32_t uPixel) const {
  // ReadMasks refuses masks with gaps, so v is at most 2^iBits - 1 and always falls inside the
  // table.
  const std::uint32_t v = (uPixel & uMask) >> iShift;
  if (!scaled.empty()) return scaled[v];
  if (iBits == 0) return 0;
  // 64 bits are needed: a mask may have all 32 bits set, where a 32-bit shift would be undefined
  // and v * 255 would overflow.
  const std::uint64_t uMax = (std::uint64_t{1} << iBits) - 1;
  return static_cast<std::uint32_t>((v * std::uint64_t{255} + uMax / 2) / uMax);
}

BmpReader::BmpReader(const std::uint8_t* pBytes, std::size_t nBytes, std::string sName)
    : m_pBytes(pBytes), m_nBytes(nBytes), m_nFileSize(nBytes), m_sName(std::move(sName)) {
  ReadHeaders();
  if (!IsRunLength()) {
    // This must come first, because CheckPaletteIndices reads each stored row and relies on its
    // bytes being there.
    CheckPixelData();
    CheckPaletteIndices();
  }
}

BmpReader::BmpReader(const std::uint8_t* pHead, std::size_t nHead, std::uint64_t nFileSize,
                     std::string sName)
    : m_pBytes(pHead), m_nBytes(nHead), m_nFileSize(nFileSize), m_sName(std::move(sName)) {
  // The headers and palette end by byte 14 + 124 + 256 * 4 = 1162 at the latest, so kHeadBytes
  // covers them in a longer file.
  PICTURE_ASSERT(nHead == nFileSize || nHead >= kHeadBytes);
  ReadHeaders();
  if (!IsRunLength()) CheckPixelData();
}

// The start of the reason picks the error kind and is cut off, since the error's wording puts it
// back: ": zero width" becomes kDamaged with "zero width". Each reason must begin with ": " or a
// space, or its first letter is lost.
void BmpReader::Fail(const std::string& sReason) const {
  // The reasons read on from the name: ": the header ..." or " is cut short ...".
  if (sReason.starts_with(": "))
    throw imgenv::Error(imgenv::ErrorKind::kDamaged, m_sName, sReason.substr(2));
  throw imgenv::Error(imgenv::ErrorKind::kUnusable, m_sName, sReason.substr(1));
}

void BmpReader::ReadHeaders() {
  const std::uint32_t uHeader = ReadHeaderSize();
  const std::uint8_t* p = m_pBytes + kFileHeaderSize;
  const bool bCore = uHeader == 12;
  std::int64_t iWidth, iHeight;
  std::uint32_t uCompression = kBiRgb, uColoursUsed = 0;
  if (bCore) {
    iWidth = U16(p + 4);
    iHeight = U16(p + 6);
    m_iBits = U16(p + 10);
  } else {
    iWidth = I32(p + 4);
    iHeight = I32(p + 8);
    m_iBits = U16(p + 14);
    // The 12- and 16-byte headers end before these fields, so they keep the defaults:
    // uncompressed, no colour count declared.
    if (uHeader >= 40) {
      uCompression = U32(p + 16);
      uColoursUsed = U32(p + 32);
    }
  }
  // The depth is checked before ReadSize computes the stride from it, and the pixel offset is
  // known before ReadPalette uses it as the palette's end.
  const bool bBitFields = ReadCompression(uCompression, uHeader == 16 || uHeader == 64);
  ReadSize(iWidth, iHeight);
  const std::size_t nAfterHeader = ReadChannels(bBitFields, uHeader, uCompression);
  ReadPixelOffset(nAfterHeader);
  if (m_iBits <= 8) ReadPalette(nAfterHeader, bCore ? 3 : 4, uColoursUsed);
}

// The signature and the info header's size, checked against the bytes there.
std::uint32_t BmpReader::ReadHeaderSize() const {
  if (!IsBitmap(m_pBytes, m_nBytes))
    Fail(" is not a Windows bitmap: it does not start with \"BM\"");
  if (m_nBytes < kFileHeaderSize + 4)
    Fail(" is cut short: " + std::to_string(m_nBytes) + " bytes, too few for the headers");
  const std::uint32_t uHeader = U32(m_pBytes + kFileHeaderSize);
  if (uHeader != 12 && uHeader != 16 && uHeader != 64 && uHeader != 40 && uHeader != 52 &&
      uHeader != 56 && uHeader != 108 && uHeader != 124)
    Fail(": unknown header size " + std::to_string(uHeader));
  // At least 18 bytes are known to be there, so the subtraction cannot wrap.
  if (m_nBytes - kFileHeaderSize < uHeader)
    Fail(": the " + std::to_string(uHeader) + "-byte header is cut short at " +
         std::to_string(m_nBytes - kFileHeaderSize) + " bytes");
  return uHeader;
}

// The channels of 16- and 32-bit pixels: bit-field masks (after a 40-byte
// header, or inside a larger one) or the fixed layouts. Returns where the
// palette would begin.
std::size_t BmpReader::ReadChannels(bool bBitFields, std::uint32_t uHeader, std::uint32_t uCompression) {
  std::size_t nAfterHeader = kFileHeaderSize + uHeader;
  if (bBitFields) {
    if (uHeader == 40) {
      const std::size_t nMasks = uCompression == kBiAlphaBitFields ? 16 : 12;
      if (m_nBytes - nAfterHeader < nMasks) Fail(" is cut short in its bit-field masks");
      ReadMasks(nAfterHeader);
      nAfterHeader += nMasks;
    } else {
      // The larger headers that get here have 52 bytes or more, so the three masks at offset 40
      // lie inside the header already checked.
      ReadMasks(kFileHeaderSize + 40);
    }
  } else if (m_iBits == 16) {
    m_channels[0].Set(0x7C00);
    m_channels[1].Set(0x03E0);
    m_channels[2].Set(0x001F);
  } else if (m_iBits == 32) {
    // Set only without bit fields; 32-bit pixels with masks go through m_channels instead.
    m_bPlain32 = true;
  }
  return nAfterHeader;
}

void BmpReader::ReadPixelOffset(std::size_t nAfterHeader) {
  const std::uint32_t uOffset = U32(m_pBytes + 10);
  // Compared with the file's size, not the bytes in memory, which may be just its head. An offset
  // equal to the size passes here, but CheckPixelData then counts 0 rows.
  if (uOffset > m_nFileSize)
    Fail(": the pixel data offset " + std::to_string(uOffset) + " lies past the end of the file (" +
         std::to_string(m_nFileSize) + " bytes)");
  // Also keeps the subtraction in ReadPalette from wrapping below zero.
  if (uOffset < nAfterHeader)
    Fail(": the pixel data offset " + std::to_string(uOffset) + " lies inside the headers");
  m_nPixelOffset = uOffset;
}

// Checks the bit depth against the compression; true for bit-field pixels.
bool BmpReader::ReadCompression(std::uint32_t uCompression, bool bOs2) {
  if (m_iBits != 1 && m_iBits != 2 && m_iBits != 4 && m_iBits != 8 && m_iBits != 16 &&
      m_iBits != 24 && m_iBits != 32)
    Fail(": unknown bit depth " + std::to_string(m_iBits));
  const std::string sDepth = " bits per pixel, not " + std::to_string(m_iBits);
  switch (uCompression) {
    case kBiRgb:
      return false;
    case kBiRle8:
      if (m_iBits != 8) Fail(": RLE8 compression needs 8" + sDepth);
      m_eCompression = Compression::kRle8;
      return false;
    case kBiRle4:
      if (m_iBits != 4) Fail(": RLE4 compression needs 4" + sDepth);
      m_eCompression = Compression::kRle4;
      return false;
    case kBiBitFields:
    case kBiAlphaBitFields:
      if (bOs2) Fail(": unsupported compression (OS/2 Huffman)");
      if (m_iBits != 16 && m_iBits != 32) Fail(": bit fields need 16 or 32" + sDepth);
      return true;
    case kBiJpeg:
      // Fail does not return, so control never falls into the next case.
      Fail(bOs2 ? ": unsupported compression (OS/2 RLE24)"
                : ": unsupported compression (embedded JPEG)");
    case kBiPng:
      Fail(": unsupported compression (embedded PNG)");
    default:
      Fail(": unknown compression " + std::to_string(uCompression));
  }
}

// Checks the declared size against the pixel cap before anything is sized by it.
void BmpReader::ReadSize(std::int64_t iWidth, std::int64_t iHeight) {
  if (iWidth == 0) Fail(": zero width");
  if (iWidth < 0) Fail(": negative width " + std::to_string(iWidth));
  if (iHeight == 0) Fail(": zero height");
  m_bTopDown = iHeight < 0;
  if (m_bTopDown) iHeight = -iHeight;  // fits: at least -2^31
  // The width is below 2^31 and the height at most 2^31, so the product fits in 64 bits.
  const std::uint64_t nPixels = static_cast<std::uint64_t>(iWidth) * static_cast<std::uint64_t>(iHeight);
  if (nPixels > kMaxPicturePixels)
    Fail(": " + std::to_string(iWidth) + "x" + std::to_string(iHeight) +
         " pixels exceed the limit of " + std::to_string(kMaxPicturePixels) + " pixels");
  m_iWidth = static_cast<int>(iWidth);
  m_iHeight = static_cast<int>(iHeight);
  const std::uint64_t nRowBits = static_cast<std::uint64_t>(m_iWidth) * static_cast<std::uint64_t>(m_iBits);
  // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, giving 4 words or 16 bytes,
  // of which RowBytes counts 15.
  m_nStride = static_cast<std::size_t>((nRowBits + 31) / 32 * 4);
}

void BmpReader::ReadMasks(std::size_t nAt) {
  static const char* const kNames[] = {"red", "green", "blue"};
  for (std::size_t c = 0; c < 3; ++c) {
    const std::uint32_t uMask = U32(m_pBytes + nAt + 4 * c);
    const std::uint32_t uLow = uMask ? uMask >> std::countr_zero(uMask) : 0;
    // Adding 1 to an unbroken run of ones clears it: mask 0xF0 gives 0xF & 0x10 = 0. Mask 0x50
    // gives 5 & 6 = 4 and is refused. An empty mask passes, and its channel reads as 0.
    if ((uLow & (uLow + 1)) != 0)
      Fail(": the " + std::string(kNames[c]) + " bit-field mask " + Hex(uMask) + " is not contiguous");
    m_channels[c].Set(uMask);
  }
}

// The palette holds the colours the header declares (all 2^bits when it
// declares none), no more than 2^bits, and ends where the pixel data begins.
void BmpReader::ReadPalette(std::size_t nStart, std::size_t nEntrySize, std::uint64_t nDeclared) {
  const std::uint64_t nFull = std::uint64_t{1} << m_iBits;
  std::uint64_t n = nDeclared == 0 ? nFull : std::min(nDeclared, nFull);
  // An 8-bit bitmap that declares no count, with its palette at 54 and pixels at 118, gets (118 -
  // 54) / 4 = 16 colours, not 256.
  n = std::min<std::uint64_t>(n, (m_nPixelOffset - nStart) / nEntrySize);
  if (n == 0) Fail(": no palette for its " + std::to_string(m_iBits) + "-bit pixels");
  m_nPalette = static_cast<std::size_t>(n);
  for (std::size_t k = 0; k < m_nPalette; ++k) {
    const std::uint8_t* e = m_pBytes + nStart + k * nEntrySize;
    m_palette[k] = Rgb(e[2], e[1], e[0]);
  }
}

// Every row's pixels must be there; the padding of the last row may be missing.
void BmpReader::CheckPixelData() const {
  const std::uint64_t nRowBytes = RowBytes();
  const std::uint64_t nAvailable = m_nFileSize - m_nPixelOffset;
  // The last row needs only its used bytes. With 15 used of a 16-byte stride, 47 bytes hold (47 -
  // 15) / 16 + 1 = 3 rows, 46 only 2.
  const std::uint64_t nRows = nAvailable < nRowBytes ? 0 : (nAvailable - nRowBytes) / m_nStride + 1;
  if (nRows < static_cast<std::uint64_t>(m_iHeight))
    Fail(" is cut short: " + std::to_string(nRows) + " of " + std::to_string(m_iHeight) + " rows");
}

void BmpReader::CheckPaletteIndex(unsigned uIndex) const {
  if (uIndex >= m_nPalette)
    Fail(": palette index " + std::to_string(uIndex) + " outside a " + std::to_string(m_nPalette) +
         "-colour palette");
}

// With a full palette no index can be out of range, so the scan is skipped. Depths above 8 have no
// palette and must not count as having a short one.
bool BmpReader::NeedsRowCheck() const {
  return m_iBits <= 8 && m_nPalette < (std::size_t{1} << m_iBits);
}

// Meant for depths up to 8, as the default case reads bytes as indices; callers ask NeedsRowCheck
// first.
void BmpReader::CheckRow(const std::uint8_t* pRow) const {
  const auto uLimit = static_cast<unsigned>(m_nPalette);
  int iBad = -1;
  switch (m_iBits) {
    case 1: iBad = FirstIndexAtLeast<1>(pRow, m_iWidth, uLimit); break;
    case 2: iBad = FirstIndexAtLeast<2>(pRow, m_iWidth, uLimit); break;
    case 4: iBad = FirstIndexAtLeast<4>(pRow, m_iWidth, uLimit); break;
    default: iBad = FirstIndexAtLeast<8>(pRow, m_iWidth, uLimit); break;
  }
  if (iBad >= 0) CheckPaletteIndex(static_cast<unsigned>(iBad));
}

// A palette smaller than the pixels can address is checked once here, so that
// ExpandRow never meets a bad index.
void BmpReader::CheckPaletteIndices() const {
  if (!NeedsRowCheck()) return;
  for (int y = 0; y < m_iHeight; ++y) CheckRow(StoredRow(y));
}

std::size_t BmpReader::RowBytes() const {
  return static_cast<std::size_t>(
      (static_cast<std::uint64_t>(m_iWidth) * static_cast<std::uint64_t>(m_iBits) + 7) / 8);
}

std::uint64_t BmpReader::StoredRowOffset(int y) const {
  // Bottom-up files store the top row last: with height 3, row 0 is stored row 2.
  const int iStored = m_bTopDown ? y : m_iHeight - 1 - y;
  return m_nPixelOffset + static_cast<std::uint64_t>(iStored) * m_nStride;
}

const std::uint8_t* BmpReader::StoredRow(int y) const {
  // A reader built on a file's head has no rows in memory; its caller fetches them and uses
  // CheckRow and RowPixels.
  PICTURE_ASSERT(m_nBytes == m_nFileSize);
  return m_pBytes + StoredRowOffset(y);
}

// The result points into pStored or pScratch, so it lasts only as long as that buffer is left
// unchanged.
PixelRow BmpReader::RowPixels(const std::uint8_t* pStored, std::uint32_t* pScratch) const {
  if (m_iBits == 24) return {pStored, PixelLayout::kBgr24};
  if (m_iBits == 32 && m_bPlain32) return {pStored, PixelLayout::kBgrx32};
  ExpandStored(pStored, pScratch);
  return {reinterpret_cast<const std::uint8_t*>(pScratch), PixelLayout::kRgbx32};
}

void BmpReader::ExpandRow(int y, std::uint32_t* pOut) const { ExpandStored(StoredRow(y), pOut); }

void BmpReader::ExpandStored(const std::uint8_t* p, std::uint32_t* pOut) const {
  const int n = m_iWidth;
  switch (m_iBits) {
    case 1: ExpandIndexed<1>(p, n, m_palette.data(), pOut); break;
    case 2: ExpandIndexed<2>(p, n, m_palette.data(), pOut); break;
    case 4: ExpandIndexed<4>(p, n, m_palette.data(), pOut); break;
    case 8: ExpandIndexed<8>(p, n, m_palette.data(), pOut); break;
    case 16:
      for (int x = 0; x < n; ++x, p += 2) {
        const std::uint32_t v = U16(p);
        pOut[x] = Rgb(m_channels[0].Of(v), m_channels[1].Of(v), m_channels[2].Of(v));
      }
      break;
    case 24:
      ExpandPixels({p, PixelLayout::kBgr24}, n, pOut);
      break;
    // Only 32 bits remain, since ReadCompression refused other depths.
    default:
      if (m_bPlain32) {
        ExpandPixels({p, PixelLayout::kBgrx32}, n, pOut);
      } else {
        for (int x = 0; x < n; ++x, p += 4) {
          const std::uint32_t v = U32(p);
          pOut[x] = Rgb(m_channels[0].Of(v), m_channels[1].Of(v), m_channels[2].Of(v));
        }
      }
      break;
  }
}

void BmpReader::Decode(std::uint32_t* pOut) const {
  if (IsRunLength()) {
    DecodeRunLength(pOut);
    return;
  }
  // Output rows follow each other without padding, top row first, whatever the stored order.
  for (int y = 0; y < m_iHeight; ++y)
    ExpandRow(y, pOut + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_iWidth));
}

}  // namespace pic
