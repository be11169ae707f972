// A strict reader of Windows bitmap files over a byte buffer.
//
// Layouts: the 12-byte OS/2 core header (3-byte palette entries), the 16- and
// 64-byte OS/2 2.x headers and the 40/52/56/108/124-byte Windows headers;
// 1, 2, 4 and 8 bits per pixel with a palette; 16 bits (5-5-5 unless bit
// fields say otherwise), 24 bits, 32 bits (plain: the fourth byte is not
// alpha; or bit fields); RLE8 and RLE4; bottom-up and top-down rows. Alpha is
// ignored. Damage that touches the pixels is refused with a imgenv::Error whose
// message names the file; fields that do not (file size, image size,
// resolution, planes) are not held against a file. Nothing is read outside the
// buffer.
//
// The reader works over the whole file in memory, or over the first bytes of
// a file (headers and palette) with the rows read by the caller: see
// BmpRows.cpp, which streams uncompressed bitmaps a block of rows at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/Picture.h"

namespace pic {

class BmpReader {
public:
  // Reads and checks the headers and, for uncompressed pictures, every pixel
  // byte and palette index; run-length data is checked by Decode. The bytes
  // must outlive the reader. sName names the file in messages.
  BmpReader(const std::uint8_t* pBytes, std::size_t nBytes, std::string sName);

  // Reads and checks the headers and palette from the first nHead bytes of a
  // file of nFileSize bytes (all of it, or at least kHeadBytes); checks that
  // every row's bytes are there. The pixels' own checks (palette indices) are
  // the caller's, through CheckRow; run-length data needs the whole file.
  static constexpr std::size_t kHeadBytes = 4096;
  BmpReader(const std::uint8_t* pHead, std::size_t nHead, std::uint64_t nFileSize, std::string sName);

  int Width() const { return m_iWidth; }    // 1 .. kMaxPicturePixels
  int Height() const { return m_iHeight; }  // 1 .. kMaxPicturePixels
  bool IsRunLength() const { return m_eCompression != Compression::kNone; }

  // Row y (0 is the top row) of an uncompressed picture into Width() pixels
  // 0x00BBGGRR, straight from the bytes.
  void ExpandRow(int y, std::uint32_t* pOut) const;

  // Where the stored rows of an uncompressed picture lie in the file: row y
  // (0 the top row) at StoredRowOffset(y), RowBytes() bytes of it used (the
  // last row in the file may lack the padding up to Stride()).
  std::uint64_t StoredRowOffset(int y) const;
  std::size_t Stride() const { return m_nStride; }
  std::size_t RowBytes() const;

  // Checks a stored row's palette indices against a palette smaller than
  // they can address; throws imgenv::Error on the first that lies outside.
  bool NeedsRowCheck() const;
  void CheckRow(const std::uint8_t* pStored) const;

  // A stored row as pixels: the bytes themselves for 24 and plain 32 bits,
  // else expanded into pScratch (Width() words).
  PixelRow RowPixels(const std::uint8_t* pStored, std::uint32_t* pScratch) const;

  // The whole picture, top row first, into Width() * Height() pixels. Throws
  // imgenv::Error on damaged run-length data.
  void Decode(std::uint32_t* pOut) const;

private:
  // One colour channel of a 16- or 32-bit pixel: its mask, the shift of its
  // lowest bit, and its values scaled to 0..255 (for masks up to 16 bits).
  struct Channel {
    std::uint32_t uMask = 0;
    int iShift = 0;
    int iBits = 0;
    std::vector<std::uint8_t> scaled;
    void Set(std::uint32_t uMaskOf);
    std::uint32_t Of(std::uint32_t uPixel) const;
  };

  enum class Compression { kNone, kRle8, kRle4 };

  [[noreturn]] void Fail(const std::string& sReason) const;
  void ReadHeaders();
  std::uint32_t ReadHeaderSize() const;
  std::size_t ReadChannels(bool bBitFields, std::uint32_t uHeader, std::uint32_t uCompression);
  void ReadPixelOffset(std::size_t nAfterHeader);
  bool ReadCompression(std::uint32_t uCompression, bool bOs2);
  void ReadSize(std::int64_t iWidth, std::int64_t iHeight);
  void ReadPalette(std::size_t nStart, std::size_t nEntrySize, std::uint64_t nDeclared);
  void ReadMasks(std::size_t nAt);
  void CheckPixelData() const;
  void CheckPaletteIndices() const;
  void CheckPaletteIndex(unsigned uIndex) const;
  const std::uint8_t* StoredRow(int y) const;
  void ExpandStored(const std::uint8_t* p, std::uint32_t* pOut) const;
  // Where run-length decoding stands: the next byte, the column, and the row
  // in stored order.
  struct RunCursor {
    std::size_t i;
    int x;
    int r;
  };
  void DecodeRunLength(std::uint32_t* pOut) const;
  template <class IndexOf>
  void PutRun(RunCursor& c, std::uint32_t* pOut, int n, IndexOf indexOf) const;
  void MoveByDelta(RunCursor& c) const;
  void PutAbsolute(RunCursor& c, std::uint32_t* pOut, unsigned n) const;

  const std::uint8_t* m_pBytes;
  std::size_t m_nBytes;       // the bytes in memory
  std::uint64_t m_nFileSize;  // the file's, those included
  std::string m_sName;

  int m_iWidth = 0;
  int m_iHeight = 0;
  bool m_bTopDown = false;
  int m_iBits = 0;
  Compression m_eCompression = Compression::kNone;
  std::array<Channel, 3> m_channels;  // red, green, blue of 16- and 32-bit pixels
  bool m_bPlain32 = false;  // 32 bits as blue, green, red and an unused byte
  std::size_t m_nPixelOffset = 0;
  std::size_t m_nStride = 0;  // bytes per stored row, padded to 4
  std::size_t m_nPalette = 0;  // usable palette entries
  std::array<std::uint32_t, 256> m_palette{};
};

}  // namespace pic
