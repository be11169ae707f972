// One file a command writes: a file named by the user, replaced through a
// PendingFile; or what cannot be replaced, written in place: standard output
// ("-", and its names /dev/stdout, /dev/fd/1, /proc/self/fd/1), another of
// the process's descriptors by its name, a device or a FIFO (opened for
// writing, as a shell's redirection does). What is written in place is
// gathered in an anonymous file and sent at Commit. The writers see the same
// calls either way, and write through the descriptor that was created.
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

// Whether Output(target) writes to standard output: "-", or one of the
// descriptor's names (/dev/stdout, /dev/fd/1, a link to either, ...).
bool NamesStandardOutput(const std::string& target);

// Whether Output(target) writes in place something that is no regular file
// to replace (standard output, a device, a FIFO): several outputs may go
// there. Throws nothing: a name that cannot be followed is not.
bool NamesInPlace(const std::string& target);

class Output {
public:
  // Throws imgenv::Error naming target and the reason.
  explicit Output(const std::string& target);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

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
  // Whether Commit sends the bytes somewhere they cannot be taken back from
  // (standard output, a device, a FIFO), rather than renaming a file.
  bool InPlace() const { return m_bytes.has_value(); }
  // Renames the file into place, or sends the bytes. Throws imgenv::Error.
  void Commit();

private:
  std::optional<PendingFile> m_file;
  std::optional<AnonymousFile> m_bytes;
  std::string m_name;   // in place: the target for messages
  int m_fd = -1;        // in place: where the bytes go at Commit
  bool m_bOwned = false;  // m_fd was opened here, and is closed here
};

}  // namespace io
