/*
 * Writes a whole text to standard output, going on after short or interrupted writes, and reports
 * a closed pipe as OutputClosed, apart from other errors.
 */
#include "io/StandardOutput.h"

#include <cerrno>
#include <system_error>

#include <unistd.h>

#include "picture/Error.h"

namespace io {

void WriteOut(std::string_view s) {
  while (!s.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EPIPE) throw OutputClosed();
    if (n < 0)
      throw imgenv::SystemError(imgenv::ErrorKind::kWrite, "standard output", errno);
    // Nothing would be removed from s, so going on could loop forever.
    if (n == 0)
      throw imgenv::Error(imgenv::ErrorKind::kWrite, "standard output", "nothing was written");
    s.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace io
