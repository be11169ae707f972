// A picture file opened for reading: opened without blocking (a FIFO or a
// device never stalls the reader), refused unless it is a regular file, then
// read by position through its descriptor. Nothing is mapped, so a file cut
// short by someone else while it is read is a short read, reported by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pic {

class PictureFile {
public:
  // Throws imgenv::Error naming the file and the reason (missing, not a
  // regular file, empty, unreadable).
  explicit PictureFile(std::string path);
  ~PictureFile();
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  const std::string& Path() const { return m_sPath; }
  std::uint64_t Size() const { return m_nSize; }

  // Up to n bytes at nAt into p; fewer only at the end of the file. Throws
  // imgenv::Error when the system cannot read.
  std::size_t ReadSome(std::uint64_t nAt, void* p, std::size_t n) const;

  // Exactly n bytes at nAt into p: a file that is shorter now than when it
  // was opened was cut short meanwhile, which throws imgenv::Error.
  void ReadExactly(std::uint64_t nAt, void* p, std::size_t n) const;

  // The whole file, for the formats decoded in one piece. Throws imgenv::Error
  // when memory is short.
  std::vector<std::uint8_t> ReadAll() const;

  [[noreturn]] void FailCutWhileRead() const;

private:
  std::string m_sPath;
  int m_fd = -1;
  std::uint64_t m_nSize = 0;
};

}  // namespace pic
