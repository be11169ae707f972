#include "io/Output.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Destination.h"
#include "picture/Error.h"

namespace io {

namespace {

const std::string kStandardOutput = "standard output";

bool OpenForWriting(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

Destination DestinationOfAny(const std::string& target) {
  return target == kStandardStream
             ? Destination{Destination::Kind::kDescriptor, {}, STDOUT_FILENO}
             : DestinationOf(target);
}

}  // namespace

bool NamesStandardOutput(const std::string& target) {
  try {
    const Destination d = DestinationOfAny(target);
    return d.kind == Destination::Kind::kDescriptor && d.fd == STDOUT_FILENO;
  } catch (const imgenv::Error&) {
    return false;
  }
}

bool NamesInPlace(const std::string& target) {
  try {
    return DestinationOfAny(target).kind != Destination::Kind::kFile;
  } catch (const imgenv::Error&) {
    return false;
  }
}

Output::Output(const std::string& target) {
  const Destination d = DestinationOfAny(target);
  if (d.kind == Destination::Kind::kFile) {
    m_file.emplace(target);
    return;
  }
  m_name = d.fd == STDOUT_FILENO ? kStandardOutput : target;
  m_bytes.emplace();
  if (d.kind == Destination::Kind::kDescriptor) {
    m_fd = d.fd;
    if (!OpenForWriting(m_fd)) Fail(EBADF);
    return;
  }
  // Not O_NONBLOCK: a FIFO waits for its reader, as it does for cat.
  const int fd = ::open(d.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) Fail(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    m_fd = fd;
    m_bOwned = true;
    return;
  }
  // Made a regular file since it was looked at: replaced after all.
  ::close(fd);
  m_bytes.reset();
  m_name.clear();
  m_file.emplace(target);
}

Output::~Output() {
  if (m_bOwned && m_fd >= 0) ::close(m_fd);
}

const std::string& Output::Target() const { return m_file ? m_file->Target() : m_name; }

const std::string& Output::TempPath() const { return m_file ? m_file->TempPath() : m_bytes->Path(); }

void Output::Reserve(std::uint64_t nBytes) const {
  if (m_file) m_file->Reserve(nBytes);
}

void Output::Write(const void* p, std::size_t n) const {
  if (m_file) m_file->Write(p, n);
  else m_bytes->Write(p, n, m_name);
}

void Output::Finish() {
  if (m_file) m_file->Finish();
}

void Output::Fail(int error) const {
  if (m_file) m_file->Fail(error);
  throw imgenv::SystemError(imgenv::ErrorKind::kWrite, m_name, error);
}

void Output::Commit() {
  if (m_file) {
    m_file->Commit();
    return;
  }
  m_bytes->WriteAll(m_fd, m_name);
  if (!m_bOwned) return;
  const int fd = m_fd;
  m_fd = -1;
  // A device may report a failed write only here.
  if (::close(fd) != 0 && errno != EINTR) Fail(errno);
}

}  // namespace io
