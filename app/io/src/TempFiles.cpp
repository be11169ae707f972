#include "io/TempFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <new>

#include <fcntl.h>
#include <pthread.h>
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

// The handshake between the handler and the threads creating files: the
// handler sets g_bEnding, then waits for the creations under way to be
// listed before it walks the table; a thread that finds g_bEnding set
// creates nothing.
std::atomic<bool> g_bEnding{false};
std::atomic<int> g_nCreating{0};

// The signals whose default action ends the process; SIGXFSZ is ignored
// instead, so that a write beyond the file size limit fails with EFBIG and
// is reported as any other.
const int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                              SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                              SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSYS};

// Waits up to a second for the files being created to be listed: a creation
// that does not end by then (a file system that hangs) is not waited for.
void WaitForCreations() {
  const struct timespec millisecond {0, 1000000};
  for (int i = 0; i < 1000 && g_nCreating.load() > 0; ++i) ::nanosleep(&millisecond, nullptr);
}

extern "C" void OnSignal(int iSignal) {
  const int savedErrno = errno;
  g_bEnding.store(true);
  WaitForCreations();
  for (Slot& s : g_slots)
    if (s.state.load() == kListed) ::unlink(s.path);
  // The default action, delivered once this handler returns: the process
  // ends as if the handler had not been there.
  std::signal(iSignal, SIG_DFL);
  std::raise(iSignal);
  errno = savedErrno;
}

// Lists path (copied); returns its slot, or -1 when the table is full (the
// file is then only removed by its owner).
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
    g_slots[i].state.store(kListed);
    return i;
  }
  return -1;
}

}  // namespace

int CreateTempFile(const char* path, int* pSlot) {
  // The handler runs on another thread meanwhile, never on this one, which
  // would wait for itself.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  ++g_nCreating;
  if (g_bEnding.load()) {
    // The process is being ended by a signal: nothing more is made.
    --g_nCreating;
    for (;;) ::pause();
  }
  *pSlot = ListTempFile(path);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  const int err = errno;
  if (fd < 0) UnlistTempFile(*pSlot), *pSlot = -1;
  --g_nCreating;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = err;
  return fd;
}

void UnlistTempFile(int iSlot) {
  if (iSlot >= 0) g_slots[iSlot].state.store(kFree, std::memory_order_release);
}

void RemoveTempFilesOnSignals() {
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  // The others wait while the files are removed.
  sigfillset(&sa.sa_mask);
  auto install = [&sa](int iSignal) {
    struct sigaction old {};
    // An ignored signal (as SIGHUP under nohup) stays ignored, another
    // handler (a sanitizer's) stays in place.
    if (::sigaction(iSignal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL ||
        (old.sa_flags & SA_SIGINFO) != 0)
      return;
    ::sigaction(iSignal, &sa, nullptr);
  };
  for (const int iSignal : kEndingSignals) install(iSignal);
  for (int iSignal = SIGRTMIN; iSignal <= SIGRTMAX; ++iSignal) install(iSignal);
}

}  // namespace io
