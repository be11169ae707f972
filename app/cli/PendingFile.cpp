#include "app/cli/PendingFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "platform/ErrnoText.h"

namespace cli {

namespace fs = std::filesystem;

PendingFile::PendingFile(std::string target) : m_target(std::move(target)) {
  static std::atomic<unsigned> s_nextTemp{0};
  const fs::path to(m_target);
  // A hidden name in the target's own folder: renaming never crosses a file
  // system.
  std::string name = ".";
  name += to.filename().string();
  name += '.';
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(s_nextTemp++);
  name += ".tmp";
  m_temp = (to.parent_path() / name).string();
  // Created here so that the name is ours alone and the file gets the
  // permissions the user's umask gives new files.
  const int fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) Fail(errno);
  ::close(fd);
}

PendingFile::~PendingFile() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_bCommitted) ::unlink(m_temp.c_str());
}

void PendingFile::Fail(int error) const {
  throw FileError("cannot write " + m_target + ": " + platform::ErrnoText(error));
}

void PendingFile::OpenForWriting() {
  if (m_fd >= 0) return;
  m_fd = ::open(m_temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (m_fd < 0) Fail(errno);
}

void PendingFile::Reserve(std::uint64_t nBytes) {
  OpenForWriting();
  // Room taken at once: a full disk fails before the first byte, and the
  // file system need not allocate (and flush at the rename) as it goes.
  if (::fallocate(m_fd, 0, 0, static_cast<off_t>(nBytes)) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    Fail(errno);
}

void PendingFile::Write(std::string_view bytes) {
  OpenForWriting();
  while (!bytes.empty()) {
    const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(n < 0 ? errno : EIO);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PendingFile::Commit() {
  if (m_fd >= 0) {
    // Some file systems report a failed write only here.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) Fail(errno);
  }
  if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) Fail(errno);
  m_bCommitted = true;
}

}  // namespace cli
