// Standard output as info and dump write it: every write checked, so that a
// full disk or a closed pipe stops the command instead of passing unseen.
#pragma once

#include <exception>
#include <string_view>

namespace io {

// The reader of standard output has gone (a closed pipe, as with `| head`):
// the command stops, and says nothing.
class OutputClosed : public std::exception {
public:
  const char* what() const noexcept override { return "standard output was closed"; }
};

// Writes all of s to standard output. Throws OutputClosed for a closed pipe,
// imgenv::Error with the system's reason for any other failure.
void WriteOut(std::string_view s);

}  // namespace io
