// The text of an errno value: the one way the program words a system error.
#pragma once

#include <string>
#include <system_error>

namespace pic {

// The system's message for the error (e.g. "No space left on device"); unlike
// strerror, safe on any thread.
inline std::string ErrnoText(int error) { return std::system_category().message(error); }

}  // namespace pic
