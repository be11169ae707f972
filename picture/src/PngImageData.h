// The image data of a PNG (its IDAT chunks) read by our own means, row by
// row: ISA-L's inflate, which is several times zlib's, and our own unfilter.
// Only plain data is read so: every chunk's CRC right, one zlib stream with a
// 32 KiB window that fills the rows exactly, its checksum right, filter types
// 0 .. 4, and IEND straight after the last IDAT. Anything else, damage or
// merely unusual, ends this reading (NextRow gives nullptr, EndsCleanly
// false) and the caller leaves the picture to libpng, so that libpng's
// verdict on every file stays the one given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "PictureFile.h"

struct inflate_state;

namespace pic {

class PngImageData {
public:
  // The IDAT chunks from nChunk on (the first one's length at nChunk), nRows
  // rows of nRowBytes bytes after their filter byte, pixels of nPixelBytes
  // bytes (1 for those of less than a byte) for the filters.
  PngImageData(const PictureFile& file, std::uint64_t nChunk, std::size_t nRowBytes, int nPixelBytes, int nRows);
  ~PngImageData();
  PngImageData(const PngImageData&) = delete;
  PngImageData& operator=(const PngImageData&) = delete;

  // The next row, unfiltered; nullptr when the data is not plain.
  const std::uint8_t* NextRow();
  // After the last row: the stream ends there, and IEND follows.
  bool EndsCleanly();

private:
  bool Refill();                         // the file's next bytes into m_in
  bool Bytes(void* p, std::size_t n);    // the next n bytes of the file
  bool NextChunk();                      // the header of the chunk after the current
  bool MoreInput();                      // the next piece of IDAT data to inflate
  bool Inflate(std::uint8_t* p, std::size_t n);  // exactly n bytes out
  bool FillBlock();

  const PictureFile& m_file;
  std::size_t m_nRowBytes;
  std::size_t m_nStride;  // with the filter byte
  int m_nPixelBytes;
  int m_nRowsLeft;        // not yet inflated

  std::vector<std::uint8_t> m_in;
  std::uint64_t m_nAt;     // the file offset of m_in's end
  std::size_t m_nInNext = 0, m_nInEnd = 0;
  std::uint32_t m_nChunkLeft = 0;  // of the IDAT's data not handed to inflate
  std::uint32_t m_crc = 0;         // of the IDAT so far
  std::uint32_t m_nextType = 0;    // the chunk after the IDATs, once met
  bool m_bIdatsDone = false;
  bool m_bHeaderChecked = false;
  bool m_bBroken = false;

  std::unique_ptr<inflate_state> m_state;
  std::vector<std::uint8_t> m_block;  // rows inflated, with their filter bytes
  std::size_t m_nBlockRows = 0, m_nBlockNext = 0;
  std::vector<std::uint8_t> m_prior;  // the row above, unfiltered
};

}  // namespace pic
