// Block core: sizing, element access, index ranges and range copies.
#include "block/Block.h"

#include <cstring>
#include <utility>

#include "Elements.h"

namespace blk {

Block::Block() { SetSize(0); }

Block::Block(int n) { SetSize(n); }

Block::Block(const Block& b) : Block() { *this = b; }

Block& Block::operator=(const Block& b) {
  if (this == &b) return *this;
  // SetSize also puts origin, step, scale, domain, tag and names back to their defaults, and only
  // the elements are copied after it. With the domain now dmTime, the open end -1 below means the
  // last element even when b is dmHalf.
  SetSize(b.GetSize());
  // A copy of an empty Block is an empty Block: there is no range to copy, and
  // an open-ended range on an empty Block would fail the range check.
  if (m_iSize > 0) CopyRange(b, 0, -1, 0);
  return *this;
}

Block::Block(Block&& b) noexcept { *this = std::move(b); }

Block& Block::operator=(Block&& b) noexcept {
  // Without this test a self-move would reach SetSize(0) below and lose the elements.
  if (this == &b) return *this;
  m_iSize = b.m_iSize;
  m_pData = std::move(b.m_pData);
  m_dOrigin = b.m_dOrigin;
  m_dStep = b.m_dStep;
  m_dScale = b.m_dScale;
  m_eDomain = b.m_eDomain;
  m_cTag = b.m_cTag;
  m_bDoCheckRange = b.m_bDoCheckRange;
  std::memcpy(m_szName, b.m_szName, sizeof m_szName);
  std::memcpy(m_szUnits, b.m_szUnits, sizeof m_szUnits);
  b.SetSize(0);  // cannot throw: no allocation
  return *this;
}

Block::~Block() = default;

void Block::SetSize(int n) {
  BLOCK_ASSERT_TEXT(n >= 0, "n>=0", "Block.cpp", __LINE__);
  m_szName[0] = 0;
  m_szUnits[0] = 0;
  // The old array goes before the new one is requested, so the two never take up memory together.
  // Pointers and references into it end here even when n equals the old size.
  m_pData.reset();
  m_iSize = 0;
  if (n != 0) {
    // On failure: an empty Block.
    m_pData.reset(blk::NewElements(static_cast<std::size_t>(n)));
    std::memset(m_pData.get(), 0, sizeof(double) * static_cast<std::size_t>(n));
  }
  m_iSize = n;
  m_dOrigin = 0.0;
  m_dStep = 1.0;
  m_dScale = 1.0;
  m_eDomain = dmTime;
  m_cTag = 0;
  m_bDoCheckRange = true;
}

// Returns the previous setting so that a caller can restore it.
bool Block::SetCheckRange(bool b) {
  const bool bWas = m_bDoCheckRange;
  m_bDoCheckRange = b;
  return bWas;
}

void Block::CheckRange(int& iKd, int& iKf) const {
  // With 9 elements an open end becomes 4 for dmHalf and 8 for the other domains.
  if (iKf < 0) iKf = (m_eDomain == dmHalf) ? ((m_iSize - 1) >> 1) : m_iSize - 1;
  BLOCK_ASSERT_TEXT((iKd < m_iSize && iKf < m_iSize) || iKd < iKf,
                    "iKd<m_iSize && iKf<m_iSize || iKd<iKf", "Block.cpp", 211);
}

// CheckRange by itself accepts a negative start, and an end past the array when iKd < iKf; the two
// tests here refuse both. A reversed range passes, since an ascending loop over it visits nothing.
void Block::CheckVisit(int& iKd, int& iKf) const {
  CheckRange(iKd, iKf);
  BLOCK_ASSERT_TEXT(iKd >= 0, "iKd>=0 (range starts before the Block)", "Block.cpp", __LINE__);
  BLOCK_ASSERT_TEXT(iKd > iKf || iKf < m_iSize, "iKf<m_iSize (range ends beyond the Block)",
                    "Block.cpp", __LINE__);
}

// An open end is resolved with this Block's size and domain, not those of b. Copying 2..5 to iKn =
// 3 fills elements 3..6, so this Block needs at least 7 elements.
Block& Block::CopyRange(const Block& b, int iKd, int iKf, int iKn) {
  CheckRange(iKd, iKf);
  BLOCK_ASSERT_TEXT(iKf - iKd + iKn < m_iSize && iKn >= 0 && iKd <= iKf,
                    "iKf-iKd+iKn<m_iSize && iKn>=0 && iKd<=iKf", "Block.cpp", 81);
  BLOCK_ASSERT_TEXT(iKd >= 0 && iKf < b.m_iSize,
                    "iKd>=0 && iKf<b.m_iSize (source range outside the source Block)",
                    "Block.cpp", __LINE__);
  const int n = iKf - iKd + 1;
  // memcpy requires separate source and target, so a copy within one Block must have its target
  // wholly before or wholly after its source.
  BLOCK_ASSERT_TEXT(&b != this || iKn + n <= iKd || iKd + n <= iKn,
                    "&b!=this || no overlap (copy within one Block overlaps itself)",
                    "Block.cpp", __LINE__);
  std::memcpy(m_pData.get() + iKn, b.m_pData.get() + iKd,
              sizeof(double) * static_cast<std::size_t>(n));
  return *this;
}

}  // namespace blk
