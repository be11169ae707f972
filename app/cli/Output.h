// One file a command writes: a file named by the user, replaced through a
// PendingFile, or, for "-", standard output, the bytes gathered in an
// anonymous file and sent at Commit. The writers see the same three calls
// either way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli/AnonymousFile.h"
#include "app/cli/PendingFile.h"

namespace cli {

// The name that stands for standard input or output.
inline constexpr char kStandardStream[] = "-";

class Output {
public:
  // Throws FileError naming target and the reason.
  explicit Output(const std::string& target);

  // The file for messages: as given, or "standard output".
  const std::string& Target() const;
  // Where the new bytes are to be written.
  const std::string& TempPath() const;
  // Throws FileError naming the target and the reason (an errno value).
  [[noreturn]] void Fail(int error) const;
  bool ToStandardOutput() const { return m_bytes.has_value(); }
  // Appends bytes, for writers that build their bytes themselves. Throws
  // FileError.
  void Write(std::string_view bytes);
  // Takes the room for exactly nBytes to be written next. Throws FileError.
  void Reserve(std::uint64_t nBytes);
  // Renames the file into place, or sends the bytes to standard output.
  // Throws FileError.
  void Commit();

private:
  std::optional<PendingFile> m_file;
  std::optional<AnonymousFile> m_bytes;
};

}  // namespace cli
