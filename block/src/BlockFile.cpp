// The Block file format: a 32-byte little-endian header, then the elements as
// raw doubles. The header is assembled and taken apart byte by byte; the
// elements move in one call, since in memory they already have the file's layout.
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "block/Block.h"
#include "block/BlockFileHeader.h"
#include "Elements.h"
#include "FileSpace.h"

namespace blk {

static_assert(std::endian::native == std::endian::little,
              "the element array is written as it lies in memory");
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559);

namespace {

void PutInt32(unsigned char* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

void PutDouble(unsigned char* p, double v) {
  const auto u = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

std::int32_t GetInt32(const unsigned char* p) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | p[i];
  return static_cast<std::int32_t>(u);
}

double GetDouble(const unsigned char* p) {
  std::uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | p[i];
  return std::bit_cast<double>(u);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

BlockFileHeader::BlockFileHeader(const char* szFile) {
  File f(std::fopen(szFile, "rb"));
  if (!f) return;
  unsigned char bytes[kSize];
  if (std::fread(bytes, 1, kSize, f.get()) != kSize) return;
  Decode(bytes);
}

BlockFileHeader::BlockFileHeader(const unsigned char* pBytes, long nBytes) {
  if (nBytes >= kSize) Decode(pBytes);
}

void BlockFileHeader::Decode(const unsigned char* p) {
  std::memcpy(szMagic, p, 4);
  iSize = GetInt32(p + 4);
  iHeaderSize = GetInt32(p + 8);
  dOrigin = GetDouble(p + 12);
  dStep = GetDouble(p + 20);
  eDomain = static_cast<Domain>(p[28]);
  cTag = p[29];
  reserved[0] = p[30];
  reserved[1] = p[31];
  bValid = std::memcmp(szMagic, kMagic, 4) == 0;
}

void BlockFileHeader::Encode(unsigned char (&bytes)[kSize], std::int32_t iCount, double dOrigin,
                             double dStep, Domain eDomain, std::uint8_t cTag) {
  std::memcpy(bytes, kMagic, 4);
  PutInt32(bytes + 4, iCount);
  PutInt32(bytes + 8, kSize);
  PutDouble(bytes + 12, dOrigin);
  PutDouble(bytes + 20, dStep);
  bytes[28] = eDomain;
  bytes[29] = cTag;
  bytes[30] = 0;
  bytes[31] = 0;
}

bool Block::Save(const char* szFile) const {
  std::FILE* f = std::fopen(szFile, "wb");
  if (!f) return false;
  unsigned char header[BlockFileHeader::kSize];
  BlockFileHeader::Encode(header, m_iSize, m_dOrigin, m_dStep, m_eDomain, m_cTag);
  const auto n = static_cast<std::size_t>(m_iSize);
  blk::ReserveFileSpace(f, sizeof header + sizeof(double) * std::uint64_t{n});
  bool bOk = std::fwrite(header, 1, sizeof header, f) == sizeof header;
  if (bOk && n > 0) bOk = std::fwrite(m_pData.get(), sizeof(double), n, f) == n;
  // Bytes still buffered can fail on their way out: a full disk shows only here.
  bOk = (std::fflush(f) == 0) && bOk;
  bOk = (std::fclose(f) == 0) && bOk;
  return bOk;
}

bool Block::Load(const char* szFile, int iStart, int iCount) {
  // One open for the header and the elements: both come from the same file
  // even when the name is given to another one meanwhile.
  File f(std::fopen(szFile, "rb"));
  if (!f) return false;
  unsigned char bytes[BlockFileHeader::kSize];
  const std::size_t nHeader = std::fread(bytes, 1, sizeof bytes, f.get());
  const BlockFileHeader header(bytes, static_cast<long>(nHeader));
  if (!header.IsValid() || iStart < 0) return false;
  std::int64_t nCount = iCount;
  if (nCount < 0) nCount = std::int64_t{header.GetSize()} - iStart;
  if (nCount <= 0) return false;

  // The elements are read into an array of their own first, so that a failure
  // (no memory, a read error) leaves this Block as it was.
  const auto n = static_cast<std::size_t>(nCount);
  blk::ElementsPtr pNew(blk::TryNewElements(n));
  if (!pNew) return false;
  std::size_t nBytesRead = 0;
  const std::int64_t offset = std::int64_t{header.GetHeaderSize()} + 8 * std::int64_t{iStart};
  if (offset >= 0 && offset <= std::numeric_limits<long>::max() &&
      std::fseek(f.get(), static_cast<long>(offset), SEEK_SET) == 0)
    nBytesRead = std::fread(pNew.get(), 1, n * sizeof(double), f.get());
  // Elements for which the file holds no data are 0.0.
  std::memset(reinterpret_cast<unsigned char*>(pNew.get()) + nBytesRead, 0,
              n * sizeof(double) - nBytesRead);

  SetSize(0);
  m_pData = std::move(pNew);
  m_iSize = static_cast<std::int32_t>(nCount);
  m_dOrigin = header.GetOrigin();
  m_dStep = header.GetStep();
  m_cTag = header.GetTag();
  m_eDomain = header.GetDomain();
  return true;
}

}  // namespace blk
