#include "platform/MappedFiles.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::mapped {
namespace {

// One mapping: [begin, end), begin 0 while the slot holds none. The signal
// handler reads the slots, so they are lock-free atomics and nothing else.
struct Slot {
  std::atomic<bool> bTaken{false};
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> bCut{false};
};

// More mappings at once than threads read pictures.
constexpr int kSlots = 256;
Slot g_slots[kSlots];
struct sigaction g_previous;
std::uintptr_t g_pageSize;

void PassOn(int sig, siginfo_t* info, void* context) {
  if (g_previous.sa_flags & SA_SIGINFO) {
    g_previous.sa_sigaction(sig, info, context);
  } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(sig);
  } else {
    // Returning retries a faulting access, which then meets the default
    // action; a signal sent by kill is raised again.
    signal(sig, SIG_DFL);
    if (info->si_code <= 0) raise(sig);
  }
}

void OnBusError(int sig, siginfo_t* info, void* context) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  // si_code > 0: raised by an access, not sent by kill.
  for (Slot& slot : g_slots) {
    if (info->si_code <= 0) break;
    const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
    if (begin == 0 || at < begin || at >= slot.end.load(std::memory_order_relaxed)) continue;
    const std::uintptr_t page = at & ~(g_pageSize - 1);
    const std::uintptr_t end = slot.end.load(std::memory_order_relaxed);
    if (mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
      break;
    slot.bCut.store(true, std::memory_order_release);
    return;
  }
  PassOn(sig, info, context);
}

void InstallHandler() {
  g_pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = &OnBusError;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &g_previous);
}

}  // namespace

int Register(const void* pBegin, std::size_t nBytes) {
  static std::once_flag once;
  std::call_once(once, InstallHandler);
  const auto begin = reinterpret_cast<std::uintptr_t>(pBegin);
  const std::uintptr_t end = begin + (nBytes + g_pageSize - 1) / g_pageSize * g_pageSize;
  for (int i = 0; i < kSlots; ++i) {
    bool bFree = false;
    if (!g_slots[i].bTaken.compare_exchange_strong(bFree, true)) continue;
    g_slots[i].bCut.store(false);
    g_slots[i].end.store(end);
    g_slots[i].begin.store(begin, std::memory_order_release);
    return i;
  }
  return -1;
}

bool WasCut(int iSlot) { return g_slots[iSlot].bCut.load(std::memory_order_acquire); }

void Release(int iSlot) {
  g_slots[iSlot].begin.store(0, std::memory_order_release);
  g_slots[iSlot].bTaken.store(false);
}

}  // namespace platform::mapped
