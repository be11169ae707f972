// Opening a file to read it, for every reader of the program's inputs
// (pictures, envelope files): without blocking, since opening a FIFO for
// reading would wait for a writer, and examined at once, so that the caller
// can refuse anything that is not a regular file before reading a byte.
#pragma once

#include <string>

#include <sys/stat.h>

namespace pic {

struct OpenedToRead {
  int fd = -1;           // the descriptor, the caller's to close; -1 on failure
  int error = 0;         // on failure: errno of the open, or of the fstat after it
  bool bOpened = false;  // the open itself succeeded (a failure was then the fstat's)
  struct stat st {};     // what the file is, when fd >= 0
};

OpenedToRead OpenToRead(const std::string& path);

}  // namespace pic
