// A PNG's IDAT chunks through ISA-L's streaming inflate and our unfilter.
#include "PngImageData.h"

#include <algorithm>
#include <cstring>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include "PngUnfilter.h"
#include "picture/Picture.h"

namespace pic {

namespace {

constexpr std::size_t kInputBytes = std::size_t{256} << 10;
constexpr std::size_t kBlockBytes = std::size_t{256} << 10;  // rows inflated at a time
constexpr std::uint32_t kIdat = 0x49444154, kIend = 0x49454E44;
constexpr std::uint32_t kIendCrc = 0xAE426082;  // of "IEND" and no data
constexpr std::uint32_t kMaxChunk = 0x7FFFFFFF;  // PNG's largest length

std::uint32_t Big32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// A zlib header that zlib and ISA-L read alike: deflate with the largest
// window (smaller ones bound the distances, which ISA-L does not check), no
// preset dictionary.
bool PlainZlibHeader(const std::uint8_t* p) {
  return p[0] == 0x78 && (p[0] << 8 | p[1]) % 31 == 0 && (p[1] & 0x20) == 0;
}

}  // namespace

PngImageData::PngImageData(const PictureFile& file, std::uint64_t nChunk, std::size_t nRowBytes,
                           int nPixelBytes, int nRows)
    : m_file(file),
      m_nRowBytes(nRowBytes),
      m_nStride(nRowBytes + 1),
      m_nPixelBytes(nPixelBytes),
      m_nRowsLeft(nRows),
      m_in(kInputBytes),
      m_nAt(nChunk),
      m_state(std::make_unique<inflate_state>()),
      m_block(m_nStride * std::clamp<std::size_t>(kBlockBytes / m_nStride, 1, static_cast<std::size_t>(nRows))),
      m_prior(nRowBytes, 0) {
  isal_inflate_init(m_state.get());
  m_state->crc_flag = ISAL_ZLIB;
  std::uint8_t header[8];
  m_bBroken = !Bytes(header, 8) || Big32(header + 4) != kIdat || Big32(header) > kMaxChunk;
  if (m_bBroken) return;
  m_nChunkLeft = Big32(header);
  m_crc = crc32_gzip_refl(0, header + 4, 4);
}

PngImageData::~PngImageData() = default;

bool PngImageData::Refill() {
  try {
    m_nInEnd = m_file.ReadSome(m_nAt, m_in.data(), m_in.size());
  } catch (const imgenv::Error&) {
    m_nInEnd = 0;  // libpng meets it too, and says so
  }
  m_nAt += m_nInEnd;
  m_nInNext = 0;
  return m_nInEnd > 0;
}

bool PngImageData::Bytes(void* p, std::size_t n) {
  auto* q = static_cast<std::uint8_t*>(p);
  while (n > 0) {
    if (m_nInNext == m_nInEnd && !Refill()) return false;
    const std::size_t k = std::min(n, m_nInEnd - m_nInNext);
    std::memcpy(q, m_in.data() + m_nInNext, k);
    m_nInNext += k, q += k, n -= k;
  }
  return true;
}

// The CRC after the current chunk's data, and the next chunk's header.
bool PngImageData::NextChunk() {
  std::uint8_t bytes[12];
  if (!Bytes(bytes, 12) || Big32(bytes) != m_crc || Big32(bytes + 4) > kMaxChunk) return false;
  const std::uint32_t type = Big32(bytes + 8);
  if (type != kIdat) {
    m_bIdatsDone = true;
    m_nextType = type;
    m_nChunkLeft = Big32(bytes + 4);
    return false;
  }
  m_nChunkLeft = Big32(bytes + 4);
  m_crc = crc32_gzip_refl(0, bytes + 8, 4);
  return true;
}

bool PngImageData::MoreInput() {
  while (m_nChunkLeft == 0)
    if (m_bIdatsDone || !NextChunk()) return false;
  if (m_nInNext == m_nInEnd && !Refill()) return false;
  const std::size_t n = std::min<std::size_t>(m_nInEnd - m_nInNext, m_nChunkLeft);
  const std::uint8_t* p = m_in.data() + m_nInNext;
  if (!m_bHeaderChecked) {
    if (n < 2 || !PlainZlibHeader(p)) return false;
    m_bHeaderChecked = true;
  }
  m_crc = crc32_gzip_refl(m_crc, p, n);
  m_state->next_in = const_cast<std::uint8_t*>(p);
  m_state->avail_in = static_cast<std::uint32_t>(n);
  m_nInNext += n;
  m_nChunkLeft -= static_cast<std::uint32_t>(n);
  return true;
}

bool PngImageData::Inflate(std::uint8_t* p, std::size_t n) {
  m_state->next_out = p;
  m_state->avail_out = static_cast<std::uint32_t>(n);
  for (;;) {
    if (isal_inflate(m_state.get()) != ISAL_DECOMP_OK) return false;
    if (m_state->avail_out == 0) return true;
    if (m_state->block_state == ISAL_BLOCK_FINISH) return false;  // the rows not filled
    if (m_state->avail_in == 0 && !MoreInput()) return false;
  }
}

bool PngImageData::FillBlock() {
  const std::size_t nRows = std::min(m_block.size() / m_nStride, static_cast<std::size_t>(m_nRowsLeft));
  if (m_nBlockRows > 0)
    std::memcpy(m_prior.data(), m_block.data() + (m_nBlockRows - 1) * m_nStride + 1, m_nRowBytes);
  if (nRows == 0 || !Inflate(m_block.data(), nRows * m_nStride)) return false;
  m_nRowsLeft -= static_cast<int>(nRows);
  m_nBlockRows = nRows;
  m_nBlockNext = 0;
  return true;
}

const std::uint8_t* PngImageData::NextRow() {
  if (m_bBroken) return nullptr;
  if (m_nBlockNext == m_nBlockRows && !FillBlock()) {
    m_bBroken = true;
    return nullptr;
  }
  std::uint8_t* row = m_block.data() + m_nBlockNext * m_nStride;
  const std::uint8_t* prior = m_nBlockNext > 0 ? row + 1 - m_nStride : m_prior.data();
  if (!Unfilter(row[0], row + 1, prior, m_nRowBytes, m_nPixelBytes)) {
    m_bBroken = true;
    return nullptr;
  }
  ++m_nBlockNext;
  return row + 1;
}

bool PngImageData::EndsCleanly() {
  if (m_bBroken) return false;
  // The end of the stream and its checksum, without a byte more of output.
  std::uint8_t spare;
  m_state->next_out = &spare;
  m_state->avail_out = 1;
  while (m_state->block_state != ISAL_BLOCK_FINISH) {
    if (isal_inflate(m_state.get()) != ISAL_DECOMP_OK || m_state->avail_out == 0) return false;
    if (m_state->block_state != ISAL_BLOCK_FINISH && m_state->avail_in == 0 && !MoreInput()) return false;
  }
  if (m_state->avail_in != 0 || m_nChunkLeft != 0) return false;  // data after the stream
  // No IDAT, nor any other chunk, before IEND.
  std::uint8_t crc[4];
  if (NextChunk() || m_nextType != kIend || m_nChunkLeft != 0 || !Bytes(crc, 4)) return false;
  return Big32(crc) == kIendCrc;
}

}  // namespace pic
