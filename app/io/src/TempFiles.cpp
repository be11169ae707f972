#include "io/TempFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <new>

#include <unistd.h>

namespace io {

namespace {

// Enough for two files of each of the most jobs a trace runs at once, and
// more writers besides.
constexpr int kSlots = 1024;

enum SlotState { kFree, kFilling, kListed };

// A slot's buffer is allocated on its first use and never freed: the handler
// may read it at any moment, so it must never point at released memory.
struct Slot {
  std::atomic<int> state{kFree};
  char* path = nullptr;
};

Slot g_slots[kSlots];

extern "C" void OnSignal(int iSignal) {
  const int savedErrno = errno;
  for (Slot& s : g_slots)
    if (s.state.load(std::memory_order_acquire) == kListed) ::unlink(s.path);
  // The default action, delivered once this handler returns: the process
  // ends as if the handler had not been there.
  std::signal(iSignal, SIG_DFL);
  std::raise(iSignal);
  errno = savedErrno;
}

}  // namespace

int ListTempFile(const char* path) {
  const std::size_t n = std::strlen(path);
  if (n >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    if (!g_slots[i].path) g_slots[i].path = new (std::nothrow) char[PATH_MAX];
    if (!g_slots[i].path) {
      g_slots[i].state.store(kFree);
      return -1;
    }
    std::memcpy(g_slots[i].path, path, n + 1);
    g_slots[i].state.store(kListed, std::memory_order_release);
    return i;
  }
  return -1;
}

void UnlistTempFile(int iSlot) {
  if (iSlot >= 0) g_slots[iSlot].state.store(kFree, std::memory_order_release);
}

void RemoveTempFilesOnSignals() {
  for (const int iSignal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(iSignal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // The others wait while the files are removed.
    sigaddset(&sa.sa_mask, SIGINT);
    sigaddset(&sa.sa_mask, SIGTERM);
    sigaddset(&sa.sa_mask, SIGHUP);
    ::sigaction(iSignal, &sa, nullptr);
  }
}

}  // namespace io
