/*
 * Allocates uninitialised arrays of doubles and, from a size threshold up, advises the kernel
 * about their pages before the caller first writes to them.
 */
#include "block/Elements.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace blk {
namespace {

void AdviseHugePages([[maybe_unused]] double* p, [[maybe_unused]] std::size_t n) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t end = begin + n * sizeof(double);
  // Rounds begin up and end down, so neighbouring memory is left out: an array spanning 3 to 9 MiB
  // advises 4 to 8 MiB.
  const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t last = end & ~(kHuge - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

// At this size an array holds at least one whole aligned 2 MiB page, wherever it starts.
constexpr std::size_t kHugeWorthIt = std::size_t{1} << 19;  // elements: 4 MiB

}  // namespace

double* NewElements(std::size_t n) {
  double* p = new double[n];
  if (n >= kHugeWorthIt) AdviseHugePages(p, n);
  return p;
}

double* TryNewElements(std::size_t n) {
  double* p = new (std::nothrow) double[n];
  if (p && n >= kHugeWorthIt) AdviseHugePages(p, n);
  return p;
}

}  // namespace blk
