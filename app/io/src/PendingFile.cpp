#include "io/PendingFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/TempFiles.h"
#include "picture/Error.h"

namespace io {

namespace {

// target's folder with its trailing slash ("" for a bare name).
std::string FolderOf(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
}

constexpr int kTries = 100;

}  // namespace

PendingFile::PendingFile(std::string target) : m_target(std::move(target)) {
  static std::atomic<unsigned> s_nextTemp{0};
  struct stat old {};
  const bool bExists = ::stat(m_target.c_str(), &old) == 0;
  // Known now, rather than when the rename fails after other files of the
  // same job were put in place.
  if (bExists && S_ISDIR(old.st_mode)) Fail(EISDIR);
  // In the target's own folder, so that renaming never crosses a file system;
  // the name is built from bytes, so any name the system takes works. A name
  // already taken (a stale file, or one planted there) is passed over.
  for (int iTry = 0;; ++iTry) {
    m_temp = FolderOf(m_target) + ".imgenv-" + std::to_string(::getpid()) + '-' +
             std::to_string(s_nextTemp++) + ".tmp";
    m_iSlot = ListTempFile(m_temp.c_str());
    m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_fd >= 0) break;
    const int err = errno;
    UnlistTempFile(m_iSlot);
    if (err != EEXIST || iTry == kTries - 1) Fail(err);
  }
  struct stat created {};
  if (::fstat(m_fd, &created) == 0) m_device = created.st_dev, m_inode = created.st_ino;
  if (bExists && S_ISREG(old.st_mode)) {
    m_bReplacing = true;
    // The group first: changing it may clear mode bits.
    (void)::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(m_fd, old.st_mode & 0777);
  }
}

PendingFile::~PendingFile() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_bCommitted) ::unlink(m_temp.c_str());
  UnlistTempFile(m_iSlot);
}

void PendingFile::Fail(int error) const {
  throw imgenv::SystemError(imgenv::ErrorKind::kWrite, m_target, error);
}

void PendingFile::Reserve([[maybe_unused]] std::uint64_t nBytes) const {
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
  constexpr std::uint64_t kWorthIt = std::uint64_t{1} << 20;
  if (m_fd >= 0 && nBytes >= kWorthIt)
    (void)::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(nBytes));
#endif
}

void PendingFile::Write(const void* p, std::size_t n) const {
  const char* bytes = static_cast<const char*>(p);
  while (n > 0) {
    const ssize_t nDone = ::write(m_fd, bytes, n);
    if (nDone < 0 && errno == EINTR) continue;
    if (nDone < 0) Fail(errno);
    if (nDone == 0) Fail(ENOSPC);
    bytes += nDone;
    n -= static_cast<std::size_t>(nDone);
  }
}

void PendingFile::Finish() {
  if (m_fd < 0) return;
  const int fd = m_fd;
  m_fd = -1;
  if (m_bReplacing && ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    Fail(err);
  }
  // A network or quota file system may report a failed write only here.
  if (::close(fd) != 0 && errno != EINTR) Fail(errno);
}

void PendingFile::Commit() {
  Finish();
  // Whoever can write to the folder could have put something else under the
  // temporary name; only our own file is renamed into place.
  struct stat now {};
  if (::lstat(m_temp.c_str(), &now) != 0) Fail(errno);
  if (now.st_dev != m_device || now.st_ino != m_inode)
    throw imgenv::Error(imgenv::ErrorKind::kWrite, m_target,
                        "its temporary file " + m_temp + " was replaced by someone else");
  if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) Fail(errno);
  m_bCommitted = true;
  UnlistTempFile(m_iSlot);
  m_iSlot = -1;
}

}  // namespace io
