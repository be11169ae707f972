// Byte buffers for reading rows, kept per thread and reused by the next
// picture the thread reads: a batch allocates (and the system clears) no fresh
// memory per picture. Each reader owns its buffer while it lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pic {

class RowBuffer {
public:
  explicit RowBuffer(std::size_t nBytes);  // throws std::bad_alloc
  ~RowBuffer();
  RowBuffer(const RowBuffer&) = delete;
  RowBuffer& operator=(const RowBuffer&) = delete;

  std::uint8_t* Data() { return m_bytes.data(); }

private:
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace pic
