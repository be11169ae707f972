// A picture's rows kept between two passes at a fraction of their size: a
// run of identical pixels (paper, mostly) as one colour, every other pixel as
// it is. When the picture is too varied for that (noise, photos) the store
// gives up and the picture is read again instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trace {

class RowStore {
public:
  // Keeps at most budget words of 32 bits.
  RowStore(int width, int height, std::size_t budget);

  // The next row, top first; ignored once the budget is spent.
  void Add(const std::uint32_t* row);
  // Every row is kept.
  bool Complete() const { return !m_bSpent && m_starts.size() == static_cast<std::size_t>(m_iHeight); }
  // Row y, whole, into out (width pixels, 0x00BBGGRR).
  void Row(int y, std::uint32_t* out) const;

private:
  static constexpr int kSpan = 32;                      // pixels per piece
  static constexpr std::uint32_t kSame = 0x01000000;    // a piece of one colour
  static constexpr std::uint32_t kAsIs = 0x02000000;    // a piece as it is follows

  int m_iWidth;
  int m_iHeight;
  std::size_t m_budget;
  bool m_bSpent = false;
  std::vector<std::size_t> m_starts;  // of each row in m_words
  std::vector<std::uint32_t> m_words;
};

}  // namespace trace
