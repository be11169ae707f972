/*
 * Works out a memory budget in bytes from what the system reports, and parses a size typed by the
 * user. Each source of a limit answers kUnlimited when it has none or cannot be read, so the
 * budget is simply the minimum of them all.
 */
#include "MemoryLimit.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>

#include <sys/resource.h>
#include <unistd.h>

#include "Options.h"

namespace cli {

namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

std::uint64_t Physical() {
  const long nPages = ::sysconf(_SC_PHYS_PAGES), nPageSize = ::sysconf(_SC_PAGESIZE);
  if (nPages <= 0 || nPageSize <= 0) return kUnlimited;
  // Both factors are widened first, so the product is not computed in a long, which may have 32
  // bits.
  return static_cast<std::uint64_t>(nPages) * static_cast<std::uint64_t>(nPageSize);
}

// The limit of the control group (version 2) the process runs in.
std::uint64_t Group() {
  // Where the file does not exist the read fails too, and counts as no limit.
  std::ifstream in("/sys/fs/cgroup/memory.max");
  std::uint64_t n = 0;
  return in >> n ? n : kUnlimited;  // "max" reads as no number
}

std::uint64_t Resource(int iResource) {
  struct rlimit r {};
  if (::getrlimit(iResource, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return kUnlimited;
  return static_cast<std::uint64_t>(r.rlim_cur);
}

}  // namespace

std::uint64_t DefaultMemoryBudget() {
  const std::uint64_t n = std::min({Physical(), Group(), Resource(RLIMIT_AS), Resource(RLIMIT_DATA)});
  // Dividing first keeps the product from overflowing, at the cost of a few bytes: 10 gives 6.
  // With no limit known the marker is returned whole.
  return n == kUnlimited ? n : n / 4 * 3;
}

std::uint64_t ParseMemorySize(const std::string& option, const std::string& text) {
  std::size_t nDigits = 0;
  while (nDigits < text.size() && std::isdigit(static_cast<unsigned char>(text[nDigits]))) ++nDigits;
  const std::string suffix = text.substr(nDigits);
  int iShift = -1;
  if (suffix.empty()) iShift = 0;
  else if (suffix.size() == 1) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(suffix[0])));
    const std::string units = "KMGT";
    // The position gives the power of 1024: K is at 0 and shifts by 10, T at 3 and shifts by 40.
    // Any other letter leaves iShift at -1, which is refused below.
    if (const std::size_t at = units.find(c); at != std::string::npos) iShift = 10 * static_cast<int>(at + 1);
  }
  std::uint64_t n = 0;
  // Fifteen digits stay below 10^15, so the loop cannot overflow 64 bits.
  bool bOk = nDigits > 0 && nDigits <= 15 && iShift >= 0;
  for (std::size_t i = 0; bOk && i < nDigits; ++i) n = n * 10 + static_cast<std::uint64_t>(text[i] - '0');
  // Tests before shifting that no bits would be lost: 16777215T passes, 16777216T does not. A
  // negative iShift never reaches the shift, as bOk is already false.
  if (bOk && (n == 0 || n > (kUnlimited >> iShift))) bOk = false;
  if (!bOk)
    throw UsageError(option + ": \"" + text +
                     "\" is not a size such as 512M or 4G (bytes, or K, M, G, T)");
  return n << iShift;
}

}  // namespace cli
