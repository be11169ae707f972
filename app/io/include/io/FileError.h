// Files the command line reads or writes.
#pragma once

#include <stdexcept>

namespace io {

// A file that cannot be read or written, or is damaged; the message names it.
class FileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace io
