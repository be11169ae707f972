// A new version of a file, written under a temporary name beside it and
// renamed into place at the end, so that the file is always either its old
// self or the whole new version, and an interrupted run leaves at most a
// stray hidden temporary file behind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/cli/FileError.h"

namespace cli {

class PendingFile {
public:
  // Creates the empty temporary file in target's folder. Throws FileError
  // naming target and the reason.
  explicit PendingFile(std::string target);
  // Removes the temporary file unless it was committed.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& Target() const { return m_target; }
  // Where the new version is to be written.
  const std::string& TempPath() const { return m_temp; }

  // Appends bytes to the temporary file, all of them or a FileError naming
  // target and the reason.
  void Write(std::string_view bytes);
  // Takes the room for a file of exactly nBytes, to be written next with
  // Write. Throws FileError (a full disk fails here).
  void Reserve(std::uint64_t nBytes);

  // Throws FileError naming target and the reason (an errno value).
  [[noreturn]] void Fail(int error) const;
  // Closes what Write wrote, checked, and renames the temporary file to
  // target. Throws FileError.
  void Commit();

private:
  std::string m_target;
  std::string m_temp;
  void OpenForWriting();

  int m_fd = -1;  // open while Write appends
  bool m_bCommitted = false;
};

}  // namespace cli
