/*
 * Keeps one bit per pixel and turns the pixels whose bit is set white as a picture's rows pass
 * through. ReadMask fills a mask from a picture file, and Paint edits one in discs. MaskedRows
 * wraps a file, a bitmap or a caller's rows, checks the sizes once at construction, then whitens a
 * copy of each row. It counts rows from the top, so Rewind has to reset that count along with the
 * source.
 */
#include "core/Mask.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "picture/Error.h"
#include "trace/Rows.h"

namespace trace {

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

// The width is rounded up to whole words, so each row starts on a word of its own and Apply can
// take it by itself. All bits start clear.
Mask::Mask(int width, int height, std::string source)
    : m_width(width), m_height(height), m_source(std::move(source)),
      m_nWords((static_cast<std::size_t>(std::max(width, 0)) + kBits - 1) / kBits) {
  assert(width >= 0 && height >= 0);
  const auto nRows = static_cast<std::size_t>(height);
  // Dividing the limit keeps the test itself from overflowing, and a height of 0 must not reach
  // the division.
  if (nRows > 0 && m_nWords > std::numeric_limits<std::size_t>::max() / sizeof(std::uint64_t) / nRows)
    throw std::bad_alloc();
  m_bits.assign(m_nWords * nRows, 0);
}

std::size_t Mask::Word(int x, int y) const {
  assert(x >= 0 && x < m_width && y >= 0 && y < m_height);
  return static_cast<std::size_t>(y) * m_nWords + static_cast<std::size_t>(x / kBits);
}

bool Mask::At(int x, int y) const { return (m_bits[Word(x, y)] >> (x % kBits) & 1) != 0; }

void Mask::Set(int x, int y, bool bMasked) {
  const std::uint64_t bit = std::uint64_t{1} << (x % kBits);
  std::uint64_t& word = m_bits[Word(x, y)];
  word = bMasked ? word | bit : word & ~bit;
}

// Sets or clears a disc clipped to the mask, so its centre may lie outside. With radius 2 the
// offset (1, 1) gives 2 <= 4 and is painted, while (2, 1) gives 5 and is not.
void Mask::Paint(int x, int y, int radius, bool bMasked) {
  assert(radius >= 0);
  const long long r2 = static_cast<long long>(radius) * radius;
  for (int py = std::max(0, y - radius); py <= std::min(m_height - 1, y + radius); ++py)
    for (int px = std::max(0, x - radius); px <= std::min(m_width - 1, x + radius); ++px) {
      const long long dx = px - x, dy = py - y;
      if (dx * dx + dy * dy <= r2) Set(px, py, bMasked);
    }
}

bool Mask::Empty() const {
  return std::all_of(m_bits.begin(), m_bits.end(), [](std::uint64_t w) { return w == 0; });
}

// Clearing the lowest set bit each time takes one step per masked pixel: a first word of 0b1010
// whitens column 1, then column 3, and ends at 0.
void Mask::Apply(int y, std::uint32_t* row) const {
  const std::uint64_t* words = &m_bits[static_cast<std::size_t>(y) * m_nWords];
  for (std::size_t w = 0; w < m_nWords; ++w) {
    // Most of a mask is clear: a word at a time.
    for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
      row[w * kBits + static_cast<std::size_t>(__builtin_ctzll(bits))] = kWhite;
  }
}

void Mask::CheckSize(int width, int height) const {
  if (width == m_width && height == m_height) return;
  throw imgenv::Error(imgenv::ErrorKind::kUnusable, m_source,
                      "is a mask of " + Size(m_width, m_height) + " pixels, not of the picture's " +
                          Size(width, height) + ": give a mask of the picture's size");
}

Mask ReadMask(const std::string& path) {
  pic::RowReader rows(path);
  Mask mask(rows.Width(), rows.Height(), path);
  for (int y = 0; y < rows.Height(); ++y) {
    const std::uint32_t* row = rows.NextRow();
    // Anything short of pure white is masked, the top byte being ignored: 0x00FEFFFF is masked,
    // 0xFFFFFFFF is not.
    for (int x = 0; x < rows.Width(); ++x)
      if ((row[x] & kWhite) != kWhite) mask.Set(x, y, true);
  }
  return mask;
}

namespace {

// Runs while m_rows is being initialised, so a wrong size throws before NextRow could copy the
// mask's width from a narrower row.
std::unique_ptr<Rows> Checked(std::unique_ptr<Rows> rows, const Mask& mask) {
  mask.CheckSize(rows->Width(), rows->Height());
  return rows;
}

}  // namespace

MaskedRows::MaskedRows(const std::string& picture, const Mask& mask)
    : m_rows(Checked(std::make_unique<FileRows>(picture), mask)), m_file(static_cast<FileRows*>(m_rows.get())),
      m_mask(mask), m_row(static_cast<std::size_t>(mask.Width())) {}

MaskedRows::MaskedRows(const pic::TBitmap& bitmap, const Mask& mask)
    : m_rows(Checked(std::make_unique<BitmapRows>(bitmap), mask)), m_mask(mask),
      m_row(static_cast<std::size_t>(mask.Width())) {}

MaskedRows::MaskedRows(PictureRows& rows, const Mask& mask)
    : m_rows(Checked(std::make_unique<CallerRows>(rows), mask)), m_mask(mask),
      m_row(static_cast<std::size_t>(mask.Width())) {}

MaskedRows::~MaskedRows() = default;

int MaskedRows::Width() const { return m_rows->Width(); }

int MaskedRows::Height() const { return m_rows->Height(); }

// The pointer leads into m_row, which the next call overwrites.
const std::uint32_t* MaskedRows::NextRow() {
  const std::uint32_t* row = m_rows->Next();
  std::copy(row, row + m_row.size(), m_row.begin());
  m_mask.Apply(m_y++, m_row.data());
  return m_row.data();
}

void MaskedRows::Rewind() {
  m_rows->Rewind();
  m_y = 0;
}

void MaskedRows::Finish() {
  if (m_file) m_file->Finish();
}

}  // namespace trace
