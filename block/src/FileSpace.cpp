/*
 * Turns the size hint into one fallocate call on Linux, and into nothing elsewhere.
 */
#include "FileSpace.h"

#if defined(__linux__)
#include <fcntl.h>
#include <stdio.h>
#endif

namespace blk {

void ReserveFileSpace([[maybe_unused]] std::FILE* f, [[maybe_unused]] std::uint64_t nBytes) {
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
  constexpr std::uint64_t kWorthIt = std::uint64_t{1} << 20;
  // A refusal is ignored because later writes allocate blocks anyway; 1048575 bytes skips the
  // call, 1048576 makes it.
  if (nBytes >= kWorthIt)
    (void)fallocate(fileno(f), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(nBytes));
#endif
}

}  // namespace blk
