#include "platform/FileBytes.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Picture.h"

namespace platform {
namespace {

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }

private:
  int m_fd;
};

[[noreturn]] void Fail(const std::string& path, const char* what, int error) {
  throw PictureError(path + ": " + what + ": " + std::strerror(error));
}

}  // namespace

FileBytes ReadFileBytes(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) Fail(path, "cannot open", errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) Fail(path, "cannot read", errno);
  if (!S_ISREG(st.st_mode)) throw PictureError(path + " is not a regular file");

  FileBytes bytes;
  bytes.nSize = static_cast<std::size_t>(st.st_size);
  bytes.pData.reset(new (std::nothrow) std::uint8_t[bytes.nSize ? bytes.nSize : 1]);
  if (!bytes.pData) throw PictureError(path + ": not enough memory to read the file");
  std::size_t nDone = 0;
  while (nDone < bytes.nSize) {
    const ssize_t n = ::read(fd.Get(), bytes.pData.get() + nDone, bytes.nSize - nDone);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(path, "cannot read", errno);
    if (n == 0) break;  // shrank while being read: judge the bytes that are there
    nDone += static_cast<std::size_t>(n);
  }
  bytes.nSize = nDone;
  if (bytes.nSize == 0) throw PictureError(path + " is empty");
  return bytes;
}

}  // namespace platform
