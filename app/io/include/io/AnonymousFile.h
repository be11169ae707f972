// A file in no folder (memory-backed, gone when closed) that the readers and
// writers, which take a path, reach as /proc/self/fd/N: how a picture comes
// from standard input and how an envelope or a plot goes to standard output.
#pragma once

#include <cstddef>
#include <string>

namespace io {

class AnonymousFile {
public:
  // Throws imgenv::Error.
  AnonymousFile();
  ~AnonymousFile();
  AnonymousFile(const AnonymousFile&) = delete;
  AnonymousFile& operator=(const AnonymousFile&) = delete;

  // A path that opens this file.
  const std::string& Path() const { return m_path; }

  // Appends n bytes through the file's own descriptor; what names the file
  // in the message. Throws imgenv::Error.
  void Write(const void* p, std::size_t n, const std::string& what) const;
  // Copies everything from fd up to its end into the file; what names fd in
  // the message ("standard input"). Throws imgenv::Error.
  void ReadAll(int fd, const std::string& what);
  // Copies the whole file, as written through Path(), to fd, every write
  // checked. Throws imgenv::Error naming what.
  void WriteAll(int fd, const std::string& what) const;

private:
  int m_fd;
  std::string m_path;
};

}  // namespace io
