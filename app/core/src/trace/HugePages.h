// Large buffers on huge pages where the system gives them on request: a
// buffer of tens of megabytes otherwise takes a page fault, and a page
// cleared, for every 4 KiB it is first written to.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace trace {

// Asks for huge pages for the whole 2 MiB pages within bytes at p, before
// they are first written to; only advice, which the system may ignore.
inline void AdviseHugePages(void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)p, (void)bytes;
#endif
}

// v.resize(n) of an empty vector, its block asked huge pages for first.
template <class T>
void ResizeOnHugePages(std::vector<T>& v, std::size_t n) {
  assert(v.empty() && v.capacity() == 0);
  v.reserve(n);
  AdviseHugePages(v.data(), n * sizeof(T));
  v.resize(n);
}

}  // namespace trace
