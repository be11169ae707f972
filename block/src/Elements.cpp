/*
 * Hands out uninitialised double arrays, from malloc when small and from aligned_alloc with a
 * huge-page hint from 4 MiB up. Both kinds are released by std::free, so one deleter serves them.
 */
#include "Elements.h"

#include "block/Block.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace blk {
namespace {

constexpr std::size_t kHuge = std::size_t{2} << 20;
constexpr std::size_t kHugeWorthIt = std::size_t{1} << 19;  // elements: 4 MiB

void AdviseHugePages([[maybe_unused]] void* p, [[maybe_unused]] std::size_t nBytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  madvise(p, nBytes, MADV_HUGEPAGE);
#endif
}

}  // namespace

double* TryNewElements(std::size_t n) {
  // Keeping kHuge in reserve means that neither the byte count nor the rounding up below can wrap
  // around.
  if (n > std::numeric_limits<std::size_t>::max() / sizeof(double) - kHuge) return nullptr;
  const std::size_t nBytes = n * sizeof(double);
  // malloc(0) may return null, which callers would take for a lack of memory.
  if (n < kHugeWorthIt) return static_cast<double*>(std::malloc(nBytes ? nBytes : 1));
  // 5 MiB becomes 6 MiB, for example.
  const std::size_t nRounded = (nBytes + kHuge - 1) / kHuge * kHuge;  // aligned_alloc wants it
  void* p = std::aligned_alloc(kHuge, nRounded);
  if (p) AdviseHugePages(p, nRounded);
  return static_cast<double*>(p);
}

double* NewElements(std::size_t n) {
  double* p = TryNewElements(n);
  if (!p) throw std::bad_alloc();
  return p;
}

void DeleteElements(double* p) { std::free(p); }

void ElementsDeleter::operator()(double* p) const noexcept { DeleteElements(p); }

}  // namespace blk
