/*
 * Opens a picture file, insists on a regular file with content, and reads it with pread at given
 * positions, so reads share no file offset and may come in any order. The size is the one seen at
 * opening; ReadSome returns what is really there, ReadExactly throws on a shortfall, and ReadAll
 * settles for fewer bytes unless none are left.
 */
#include "PictureFile.h"

#include <cerrno>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

#include "picture/Error.h"
#include "picture/OpenToRead.h"
#include "picture/Picture.h"

namespace pic {
namespace {

[[noreturn]] void Fail(imgenv::ErrorKind kind, const std::string& path, int error) {
  throw imgenv::SystemError(kind, path, error);
}

}  // namespace

PictureFile::PictureFile(std::string path) : m_sPath(std::move(path)) {
  const OpenedToRead file = OpenToRead(m_sPath);
  // bOpened tells a path that would not open from one that opened but whose status could not be
  // read.
  if (file.fd < 0) Fail(file.bOpened ? imgenv::ErrorKind::kRead : imgenv::ErrorKind::kOpen, m_sPath, file.error);
  m_fd = file.fd;
  const struct stat& st = file.st;
  // A constructor that throws runs no destructor, so the descriptor is closed by hand first.
  if (!S_ISREG(st.st_mode) || st.st_size == 0) {
    ::close(m_fd);
    throw imgenv::Error(imgenv::ErrorKind::kUnusable, m_sPath,
                        S_ISREG(st.st_mode) ? "is empty" : "is not a regular file");
  }
  m_nSize = static_cast<std::uint64_t>(st.st_size);
}

PictureFile::~PictureFile() { ::close(m_fd); }

std::size_t PictureFile::ReadSome(std::uint64_t nAt, void* p, std::size_t n) const {
  std::size_t nDone = 0;
  while (nDone < n) {
    const ssize_t k = ::pread(m_fd, static_cast<char*>(p) + nDone, n - nDone,
                              static_cast<off_t>(nAt + nDone));
    // A signal interrupted the read before any bytes came, so the same position is tried again.
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) Fail(imgenv::ErrorKind::kRead, m_sPath, errno);
    // A short read alone does not mean the end of the file; only a read of 0 bytes does.
    if (k == 0) break;
    nDone += static_cast<std::size_t>(k);
  }
  return nDone;
}

void PictureFile::ReadExactly(std::uint64_t nAt, void* p, std::size_t n) const {
  if (ReadSome(nAt, p, n) != n) FailCutWhileRead();
}

void PictureFile::FailCutWhileRead() const {
  throw imgenv::Error(imgenv::ErrorKind::kUnusable, m_sPath, "was cut short while it was being read");
}

std::vector<std::uint8_t> PictureFile::ReadAll() const {
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(m_nSize));
  } catch (const std::bad_alloc&) {
    throw imgenv::Error(imgenv::ErrorKind::kDamaged, m_sPath, "not enough memory to read the file");
  }
  // A file that shrank since it was opened is judged by the bytes still there.
  bytes.resize(ReadSome(0, bytes.data(), bytes.size()));
  if (bytes.empty()) throw imgenv::Error(imgenv::ErrorKind::kUnusable, m_sPath, "is empty");
  return bytes;
}

}  // namespace pic
