// The 32-byte header of a stored Block, read and checked from a file.
#pragma once

#include <cstdint>

#include "block/Block.h"

namespace blk {

class BlockFileHeader {
public:
  static constexpr int kSize = 32;
  static constexpr char kMagic[4] = {'B', 'L', 'O', 'W'};

  // Reads the first 32 bytes of szFile; valid when all arrived and start with "BLOW".
  explicit BlockFileHeader(const char* szFile);
  // The same from bytes already in memory (nBytes of them).
  BlockFileHeader(const unsigned char* pBytes, long nBytes);

  bool IsValid() const { return bValid; }
  std::int32_t GetSize() const { return iSize; }
  std::int32_t GetHeaderSize() const { return iHeaderSize; }
  double GetOrigin() const { return dOrigin; }
  double GetStep() const { return dStep; }
  Domain GetDomain() const { return eDomain; }
  std::uint8_t GetTag() const { return cTag; }

  // The header bytes that Save writes for this Block's attributes.
  static void Encode(unsigned char (&bytes)[kSize], std::int32_t iCount, double dOrigin,
                     double dStep, Domain eDomain, std::uint8_t cTag);

private:
  void Decode(const unsigned char* pBytes);

  char szMagic[4] = {};
  std::int32_t iSize = 0;
  std::int32_t iHeaderSize = 0;
  double dOrigin = 0.0;
  double dStep = 0.0;
  Domain eDomain = dmTime;
  std::uint8_t cTag = 0;
  std::uint8_t reserved[2] = {};
  bool bValid = false;
};

}  // namespace blk
