// A failure as the module reports it to Python: which of its exceptions, and
// the message, worded as the command line words it. Thrown by the parts that
// run without the interpreter's lock; raised once the lock is held again.
#pragma once

#include <stdexcept>
#include <string>

namespace pyimgenv {

enum class FailureType {
  kError,    // imgenv.Error: a file that cannot be read or written, values that cannot be exported
  kPicture,  // imgenv.PictureError: a picture that cannot be read or traced
  kUsage,    // imgenv.UsageError: an argument the command line would refuse
  kMemory,   // MemoryError
  kType,     // TypeError: an argument of a type the function does not take
};

class Failure : public std::runtime_error {
public:
  Failure(FailureType type, const std::string& message) : std::runtime_error(message), m_type(type) {}
  FailureType Type() const { return m_type; }

private:
  FailureType m_type;
};

}  // namespace pyimgenv
