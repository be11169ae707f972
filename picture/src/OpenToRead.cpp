/*
 * Opens a path without waiting on a FIFO and returns the descriptor with its fstat data, or the
 * errno of the step that failed.
 */
#include "picture/OpenToRead.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace pic {

OpenedToRead OpenToRead(const std::string& path) {
  OpenedToRead f;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    f.error = errno;
    return f;
  }
  f.bOpened = true;
  if (::fstat(fd, &f.st) != 0) {
    // Saved before close, which may change errno.
    f.error = errno;
    ::close(fd);
    return f;
  }
  f.fd = fd;
  return f;
}

}  // namespace pic
