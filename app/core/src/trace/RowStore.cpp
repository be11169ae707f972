// Rows kept as runs of one colour and pieces as they are.
#include "trace/RowStore.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "trace/HugePages.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trace {

namespace {

// Whether the n pixels p[0 .. n - 1] are all of colour c.
bool Same(const std::uint32_t* p, int n, std::uint32_t c) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i mask = _mm_set1_epi32(0xFFFFFF), want = _mm_set1_epi32(static_cast<int>(c));
  __m128i all = _mm_set1_epi32(-1);
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), mask);
    all = _mm_and_si128(all, _mm_cmpeq_epi32(v, want));
  }
  if (_mm_movemask_epi8(all) != 0xFFFF) return false;
#endif
  for (; i < n; ++i)
    if ((p[i] & 0xFFFFFF) != c) return false;
  return true;
}

}  // namespace

RowStore::RowStore(int width, int height, std::size_t budget)
    : m_iWidth(width), m_iHeight(height), m_budget(budget) {
  // The most words kept, the budget and the row that goes past it, in one
  // block: no copy as they grow, and only the pages written to are touched.
  const std::size_t nRow = static_cast<std::size_t>(width) + static_cast<std::size_t>(width) / kSpan + 1;
  try {
    m_words.reserve(budget + nRow);
    AdviseHugePages(m_words.data(), m_words.capacity() * sizeof(std::uint32_t));
  } catch (const std::bad_alloc&) {
    // grown as needed instead
  } catch (const std::length_error&) {
    // a budget past what a vector holds: grown as needed too
  }
  m_starts.reserve(static_cast<std::size_t>(height));
}

void RowStore::Add(const std::uint32_t* row) {
  if (m_bSpent) return;
  if (m_iPlainFrom >= 0) {
    AddPlain(row);
    return;
  }
  m_starts.push_back(m_words.size());
  for (int x = 0; x < m_iWidth; x += kSpan) {
    const int n = std::min(kSpan, m_iWidth - x);
    const std::uint32_t first = row[x] & 0xFFFFFF;
    const bool bSame = Same(row + x, n, first);
    if (bSame) {
      m_words.push_back(kSame | first);
    } else {
      m_words.push_back(kAsIs);
      for (int i = 0; i < n; ++i) m_words.push_back(row[x + i] & 0xFFFFFF);
    }
  }
  ++m_nRows;
  if (m_words.size() <= m_budget) return;
  // This row and the rest as they are.
  m_words.resize(m_starts.back());
  m_starts.pop_back();
  --m_nRows;
  if (!StartPlain()) {
    m_bSpent = true;
    m_words = {};
    m_starts = {};
    return;
  }
  AddPlain(row);
}

bool RowStore::StartPlain() {
  const std::size_t nBytes =
      static_cast<std::size_t>(m_iHeight - m_nRows) * static_cast<std::size_t>(m_iWidth) * 3;
  if (nBytes > kMaxPlainBytes) return false;
  try {
    m_plain.reserve(nBytes);
    AdviseHugePages(m_plain.data(), nBytes);
  } catch (const std::bad_alloc&) {
    return false;  // read again instead
  }
  m_iPlainFrom = m_nRows;
  return true;
}

void RowStore::AddPlain(const std::uint32_t* row) {
  const std::size_t at = m_plain.size();
  m_plain.resize(at + static_cast<std::size_t>(m_iWidth) * 3);
  std::uint8_t* p = m_plain.data() + at;
  for (int x = 0; x < m_iWidth; ++x, p += 3) {
    p[0] = static_cast<std::uint8_t>(row[x]);
    p[1] = static_cast<std::uint8_t>(row[x] >> 8);
    p[2] = static_cast<std::uint8_t>(row[x] >> 16);
  }
  ++m_nRows;
}

void RowStore::Row(int y, std::uint32_t* out) const {
  if (m_iPlainFrom >= 0 && y >= m_iPlainFrom) {
    const std::uint8_t* p =
        m_plain.data() + static_cast<std::size_t>(y - m_iPlainFrom) * static_cast<std::size_t>(m_iWidth) * 3;
    for (int x = 0; x < m_iWidth; ++x, p += 3)
      out[x] = p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    return;
  }
  const std::uint32_t* w = m_words.data() + m_starts[static_cast<std::size_t>(y)];
  for (int x = 0; x < m_iWidth; x += kSpan) {
    const int n = std::min(kSpan, m_iWidth - x);
    if (*w & kSame) {
      std::fill(out + x, out + x + n, *w & 0xFFFFFF);
      ++w;
    } else {
      std::copy(w + 1, w + 1 + n, out + x);
      w += 1 + n;
    }
  }
}

}  // namespace trace
