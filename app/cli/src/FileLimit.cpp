#include "FileLimit.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include <sys/resource.h>

namespace cli {

namespace {

// Kept for the process itself: Qt's plugins as they load, a file of
// /proc read on the way, standard streams reopened.
constexpr long kSpareFiles = 8;

// The descriptors open now, or a guess where /proc cannot tell.
long OpenFiles() {
  std::error_code ec;
  long n = 0;
  for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end;
       it.increment(ec))
    ++n;
  return ec || n == 0 ? 16 : n - 1;  // the iterator's own descriptor
}

}  // namespace

int MostJobsWithinOpenFiles() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return std::numeric_limits<int>::max();
  const long nCurrent = static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 1 << 30));
  const long nFree = nCurrent - OpenFiles() - kSpareFiles;
  return static_cast<int>(std::max(1L, nFree / kFilesPerJob));
}

}  // namespace cli
