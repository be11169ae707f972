// One file a command writes: a file named by the user, replaced through a
// PendingFile, or, for "-", standard output, the bytes gathered in an
// anonymous file and sent at Commit. The writers see the same calls either
// way, and write through the descriptor that was created.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "io/AnonymousFile.h"
#include "io/PendingFile.h"

namespace io {

// The name that stands for standard input or output.
inline constexpr char kStandardStream[] = "-";

class Output {
public:
  // Throws imgenv::Error naming target and the reason.
  explicit Output(const std::string& target);

  // The file for messages: as given, or "standard output".
  const std::string& Target() const;
  // The temporary file's name (for messages and tests: the bytes go through
  // Write).
  const std::string& TempPath() const;
  // Tells the file system how large the file will be; only advice.
  void Reserve(std::uint64_t nBytes) const;
  // Appends n bytes, all of them, or throws imgenv::Error with the reason.
  void Write(const void* p, std::size_t n) const;
  void Write(std::string_view bytes) const { Write(bytes.data(), bytes.size()); }
  // Completes the file (see PendingFile::Finish); Commit calls it when it
  // has not been called. Throws imgenv::Error.
  void Finish();
  // Throws imgenv::Error naming the target and the reason (an errno value).
  [[noreturn]] void Fail(int error) const;
  bool ToStandardOutput() const { return m_bytes.has_value(); }
  // Renames the file into place, or sends the bytes to standard output.
  // Throws imgenv::Error.
  void Commit();

private:
  std::optional<PendingFile> m_file;
  std::optional<AnonymousFile> m_bytes;
};

}  // namespace io
