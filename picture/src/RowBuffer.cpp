#include "RowBuffer.h"

#include <array>
#include <utility>

namespace pic {
namespace {

// The buffers this thread's readers gave back: few, since a thread reads one
// picture at a time (two while a test compares readers), and none so large
// that keeping it would hold memory a batch needs.
constexpr std::size_t kMaxSpare = 4;
constexpr std::size_t kMaxKeptBytes = std::size_t{16} << 20;
thread_local std::array<std::vector<std::uint8_t>, kMaxSpare> t_spare;
thread_local std::size_t t_nSpare = 0;

}  // namespace

RowBuffer::RowBuffer(std::size_t nBytes) {
  if (t_nSpare > 0) m_bytes = std::move(t_spare[--t_nSpare]);
  if (m_bytes.size() < nBytes) m_bytes.resize(nBytes);
}

RowBuffer::~RowBuffer() {
  if (t_nSpare < kMaxSpare && m_bytes.size() <= kMaxKeptBytes) t_spare[t_nSpare++] = std::move(m_bytes);
}

}  // namespace pic
