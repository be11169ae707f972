// Block::Load of arbitrary bytes with arbitrary iStart and iCount. The first
// eight input bytes choose iStart and iCount; the rest is the file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "FuzzCheck.h"
#include "block/Block.h"
#include "block/BlockFileHeader.h"

namespace {

// Loads of millions of zeros prove nothing more than loads of thousands and
// only slow the search down: larger requests are folded into this bound.
constexpr int kMaxCount = 1 << 16;

int Bounded(std::int32_t v) { return v < 0 ? -1 : v % (kMaxCount + 1); }

const std::string& FilePath() {
  static const std::string path = "/tmp/imgenv_fuzz_load_" + std::to_string(::getpid()) + ".env";
  // Registered after path exists, so it runs before path is destroyed.
  static const bool bRemoveAtExit = std::atexit([] { std::remove(path.c_str()); }) == 0;
  (void)bRemoveAtExit;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::int32_t iStart, iCount;
  std::memcpy(&iStart, data, 4);
  std::memcpy(&iCount, data + 4, 4);
  iCount = Bounded(iCount);
  const std::uint8_t* file = data + 8;
  const std::size_t nFile = size - 8;

  // An open count resolves from the header's element count: bound that too.
  if (iCount < 0 && nFile >= 8) {
    std::int32_t iStored;
    std::memcpy(&iStored, file + 4, 4);
    if (std::int64_t{iStored} - iStart > kMaxCount) return 0;
  }

  std::FILE* f = std::fopen(FilePath().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(file, 1, nFile, f);
  std::fclose(f);

  blk::Block b(3);
  b[0] = 1.0, b[1] = 2.0, b[2] = 3.0;
  const bool bLoaded = b.Load(FilePath().c_str(), iStart, iCount);
  if (!bLoaded) {
    // A refused file leaves the Block as it was.
    FUZZ_CHECK(b.GetSize() == 3 && b[0] == 1.0 && b[1] == 2.0 && b[2] == 3.0);
    return 0;
  }
  FUZZ_CHECK(b.GetSize() > 0);
  if (iCount > 0) FUZZ_CHECK(b.GetSize() == iCount);
  // Every element the Block claims is really there (AddressSanitizer sees to
  // that), and elements past the stored data are zeros.
  volatile double sink = 0.0;
  for (int k = 0; k < b.GetSize(); ++k) sink = sink + b.Data()[k];
  const std::int64_t nDataBytes = static_cast<std::int64_t>(nFile);
  const blk::BlockFileHeader h(file, static_cast<long>(nFile));
  const std::int64_t offset = std::int64_t{h.GetHeaderSize()} + 8 * std::int64_t{iStart};
  const std::int64_t nAvailable = offset < 0 ? 0 : std::max<std::int64_t>(0, nDataBytes - offset);
  for (std::int64_t k = (nAvailable + 7) / 8; k < b.GetSize(); ++k) FUZZ_CHECK(b.Data()[k] == 0.0);
  return 0;
}
