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
  if (!m_bCommitted) ::unlink(m_temp.c_str());
}

void PendingFile::Fail(int error) const {
  throw FileError("cannot write " + m_target + ": " + platform::ErrnoText(error));
}

void PendingFile::Commit() {
  if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) Fail(errno);
  m_bCommitted = true;
}

}  // namespace cli
