// The envelope commands' "-": an envelope read from standard input, and
// binary output kept off a terminal.
#pragma once

#include <optional>
#include <string>

#include "io/AnonymousFile.h"
#include "Options.h"
#include "picture/Error.h"

namespace cli {

// The envelope file that a command reads, as its operand names it: a path,
// or "-" for standard input, copied whole into a file in no folder first (the
// readers check a regular file and read it where they please).
class EnvelopeInput {
public:
  // Throws UsageError for "-" on a terminal, imgenv::Error when standard
  // input cannot be read.
  explicit EnvelopeInput(const std::string& operand);

  // The file to open, and its name for the user.
  const std::string& Path() const { return m_copy ? m_copy->Path() : m_operand; }
  std::string Name() const { return m_copy ? "standard input" : m_operand; }

  // f(Path()), its errors naming "standard input" where they name the copy.
  template <class F>
  auto Run(F&& f) const {
    try {
      return f(Path());
    } catch (const imgenv::Error& e) {
      throw imgenv::Error(e.Kind(), Named(e.Path()), Named(e.Reason()), e.Errno());
    } catch (const UsageError& e) {
      throw UsageError(Named(e.what()));
    }
  }

private:
  std::string Named(std::string message) const;

  std::string m_operand;
  std::optional<io::AnonymousFile> m_copy;
};

// Throws UsageError when out is "-" and standard output is a terminal:
// szWhat ("a WAV file") would only garble it.
void RefuseTerminal(const std::string& out, const char* szWhat);

}  // namespace cli
