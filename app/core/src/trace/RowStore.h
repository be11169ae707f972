// A picture's rows kept between two passes at a fraction of their size: a
// run of identical pixels (paper, mostly) as one colour, every other pixel as
// it is. When the picture is too varied for that (noise, photos), the rows
// from there on are kept as they are, 3 bytes a pixel, so that the picture is
// decoded once; only a picture too large even for that (kMaxPlainBytes) makes
// the store give up, and the picture is read again instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trace {

class RowStore {
public:
  // Keeps at most budget words of 32 bits of runs and pieces.
  RowStore(int width, int height, std::size_t budget);

  // The most bytes kept for the rows past the budget.
  static constexpr std::size_t kMaxPlainBytes = std::size_t{768} << 20;

  // The next row, top first; ignored once the store gave up.
  void Add(const std::uint32_t* row);
  int Width() const { return m_iWidth; }
  // Every row is kept.
  bool Complete() const { return !m_bSpent && m_nRows == m_iHeight; }
  // The rows from some row on are kept as they are: the picture is varied.
  bool Plain() const { return m_iPlainFrom >= 0; }
  // Row y, whole, into out (width pixels, 0x00BBGGRR).
  void Row(int y, std::uint32_t* out) const;

private:
  static constexpr int kSpan = 32;                      // pixels per piece
  static constexpr std::uint32_t kSame = 0x01000000;    // a piece of one colour
  static constexpr std::uint32_t kAsIs = 0x02000000;    // a piece as it is follows

  int m_iWidth;
  int m_iHeight;
  std::size_t m_budget;
  // Rows from here on as they are, the budget spent; false: too large.
  bool StartPlain();
  void AddPlain(const std::uint32_t* row);

  bool m_bSpent = false;
  int m_nRows = 0;                    // kept so far
  std::vector<std::size_t> m_starts;  // of each row in m_words
  std::vector<std::uint32_t> m_words;
  int m_iPlainFrom = -1;              // the first row kept plain; -1: none
  std::vector<std::uint8_t> m_plain;  // red, green, blue
};

}  // namespace trace
