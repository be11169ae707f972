#include "platform/FileBytes.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ErrnoText.h"
#include "platform/MappedFiles.h"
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
  throw PictureError(path + ": " + what + ": " + ErrnoText(error));
}

}  // namespace

FileBytes::~FileBytes() {
  if (m_iSlot < 0) return;
  mapped::Release(m_iSlot);
  ::munmap(const_cast<std::uint8_t*>(m_pData), m_nSize);
}

void FileBytes::Swap(FileBytes& other) noexcept {
  std::swap(m_pData, other.m_pData);
  std::swap(m_nSize, other.m_nSize);
  std::swap(m_pRead, other.m_pRead);
  std::swap(m_iSlot, other.m_iSlot);
  std::swap(m_sPath, other.m_sPath);
}

void FileBytes::CheckIntact() const {
  if (m_iSlot >= 0 && mapped::WasCut(m_iSlot))
    throw PictureError(m_sPath + " was cut short while it was being read");
}

FileBytes ReadFileBytes(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) Fail(path, "cannot open", errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) Fail(path, "cannot read", errno);
  if (!S_ISREG(st.st_mode)) throw PictureError(path + " is not a regular file");
  if (st.st_size == 0) throw PictureError(path + " is empty");

  FileBytes bytes;
  bytes.m_sPath = path;
  bytes.m_nSize = static_cast<std::size_t>(st.st_size);
  // No read-ahead advice: for files in the page cache it costs more than the
  // rest of mapping them, and the kernel reads around faults in files that
  // are not (the rows of bottom-up bitmaps are read from the end backwards).
  void* p = ::mmap(nullptr, bytes.m_nSize, PROT_READ, MAP_PRIVATE, fd.Get(), 0);
  if (p != MAP_FAILED) {
    bytes.m_iSlot = mapped::Register(p, bytes.m_nSize);
    if (bytes.m_iSlot >= 0) {
      bytes.m_pData = static_cast<const std::uint8_t*>(p);
      return bytes;
    }
    ::munmap(p, bytes.m_nSize);
  }

  // Files the system cannot map are read.
  bytes.m_pRead.reset(new (std::nothrow) std::uint8_t[bytes.m_nSize]);
  if (!bytes.m_pRead) throw PictureError(path + ": not enough memory to read the file");
  std::size_t nDone = 0;
  while (nDone < bytes.m_nSize) {
    const ssize_t n = ::read(fd.Get(), bytes.m_pRead.get() + nDone, bytes.m_nSize - nDone);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(path, "cannot read", errno);
    if (n == 0) break;  // shrank while being read: judge the bytes that are there
    nDone += static_cast<std::size_t>(n);
  }
  bytes.m_nSize = nDone;
  bytes.m_pData = bytes.m_pRead.get();
  if (bytes.m_nSize == 0) throw PictureError(path + " is empty");
  return bytes;
}

}  // namespace platform
