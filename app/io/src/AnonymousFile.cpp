/*
 * Holds a stream's bytes in a memfd, filled through Write or ReadAll at the descriptor's own
 * offset, or by whoever opens the path, and sent on from byte 0 by WriteAll. Calls cut off by a
 * signal are repeated; other failures throw with an errno value.
 */
#include "io/AnonymousFile.h"

#include <cerrno>

#include <sys/mman.h>
#include <unistd.h>

#include "picture/Error.h"

namespace io {

namespace {

[[noreturn]] void Fail(imgenv::ErrorKind kind, const std::string& what, int error) {
  throw imgenv::SystemError(kind, what, error);
}

// Writes all n bytes, through short writes and interrupting signals.
bool WriteFully(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t k = ::write(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    // A write of 0 counts as failure, else the loop could spin for ever.
    if (k <= 0) return false;
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

}  // namespace

AnonymousFile::AnonymousFile() : m_fd(::memfd_create("imgenv", MFD_CLOEXEC)) {
  if (m_fd < 0) Fail(imgenv::ErrorKind::kOpen, "a file in memory", errno);
  // Names the descriptor in this process, so the path works only while m_fd is open.
  m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

AnonymousFile::~AnonymousFile() { ::close(m_fd); }

void AnonymousFile::Write(const void* p, std::size_t n, const std::string& what) const {
  // A write that returns 0 sets no errno; clearing it first keeps a stale reason out and lets
  // ENOSPC stand in.
  errno = 0;
  if (!WriteFully(m_fd, static_cast<const char*>(p), n))
    Fail(imgenv::ErrorKind::kWrite, what, errno ? errno : ENOSPC);
}

void AnonymousFile::ReadAll(int fd, const std::string& what) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(imgenv::ErrorKind::kRead, what, errno);
    if (n == 0) return;
    errno = 0;
    if (!WriteFully(m_fd, buffer, static_cast<std::size_t>(n)))
      Fail(imgenv::ErrorKind::kRead, what, errno ? errno : ENOSPC);
  }
}

void AnonymousFile::WriteAll(int fd, const std::string& what) const {
  // The writers wrote through descriptors of their own: read from the start.
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(m_fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(imgenv::ErrorKind::kWrite, what, errno);
    if (n == 0) return;
    errno = 0;
    if (!WriteFully(fd, buffer, static_cast<std::size_t>(n)))
      Fail(imgenv::ErrorKind::kWrite, what, errno ? errno : EIO);
    // With 100000 bytes, the reads give 65536 at 0, 34464 at 65536, then 0, the end.
    at += n;
  }
}

}  // namespace io
