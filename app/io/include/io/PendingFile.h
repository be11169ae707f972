// A new version of a file, written under a temporary name beside it and
// renamed into place at the end, so that the file is always either its old
// self or the whole new version. The temporary file is created exclusively
// (never through a symlink) and written only through the descriptor that
// created it; it is removed when the PendingFile goes without a commit and
// when the process is ended by SIGINT, SIGTERM or SIGHUP (see TempFiles.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "picture/Error.h"

namespace io {

class PendingFile {
public:
  // Creates the empty temporary file in target's folder, with the mode (and,
  // where allowed, the group) of the file it replaces, or the mode the umask
  // gives new files. Throws imgenv::Error naming target and the reason.
  explicit PendingFile(std::string target);
  // Removes the temporary file unless it was committed.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& Target() const { return m_target; }
  // The temporary file's name, ".imgenv-PID-N.tmp" in target's folder: short,
  // so that any name that fits the folder can be written, and recognisable as
  // a temporary file of process PID.
  const std::string& TempPath() const { return m_temp; }

  // Tells the file system how large the file will be; only advice.
  void Reserve(std::uint64_t nBytes) const;
  // Appends n bytes, all of them, or throws imgenv::Error with the system's reason.
  void Write(const void* p, std::size_t n) const;
  void Write(std::string_view bytes) const { Write(bytes.data(), bytes.size()); }
  // Flushes the file to the disk when it replaces one (a crash then leaves
  // the old or the new version, never an empty file) and closes it, checked.
  // Throws imgenv::Error. Commit calls it when it has not been called.
  void Finish();

  // Throws imgenv::Error naming target and the reason (an errno value).
  [[noreturn]] void Fail(int error) const;
  // Renames the temporary file to target. Throws imgenv::Error; the temporary
  // file then stays until the PendingFile goes.
  void Commit();

private:
  std::string m_target;
  std::string m_temp;
  int m_fd = -1;
  unsigned long long m_device = 0, m_inode = 0;  // of the file created
  int m_iSlot = -1;         // in the list of temporary files removed on signals
  bool m_bReplacing = false;  // target existed when the temporary file was made
  bool m_bCommitted = false;
};

}  // namespace io
