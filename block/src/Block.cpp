// Block core: sizing, element access, index ranges and range copies.
#include "block/Block.h"

#include <cstring>

#include "Elements.h"

Block::Block() { SetSize(0); }

Block::Block(int n) { SetSize(n); }

Block::Block(const Block& b) : Block() { *this = b; }

Block& Block::operator=(const Block& b) {
  if (this == &b) return *this;
  SetSize(b.GetSize());
  // A copy of an empty Block is an empty Block: there is no range to copy, and
  // an open-ended range on an empty Block would fail the range check.
  if (m_iSize > 0) CopyRange(b, 0, -1, 0);
  return *this;
}

Block::~Block() { blk::DeleteElements(m_pData); }

void Block::SetSize(int n) {
  BLOCK_ASSERT_TEXT(n >= 0, "n>=0", "Block.cpp", __LINE__);
  m_szName[0] = 0;
  m_szUnits[0] = 0;
  blk::DeleteElements(m_pData);
  m_pData = nullptr;
  m_iSize = 0;
  if (n != 0) {
    m_pData = blk::NewElements(static_cast<std::size_t>(n));  // on failure: an empty Block
    std::memset(m_pData, 0, sizeof(double) * static_cast<std::size_t>(n));
  }
  m_iSize = n;
  m_dOrigin = 0.0;
  m_dStep = 1.0;
  m_dScale = 1.0;
  m_eDomain = dmTime;
  m_cTag = 0;
  m_bDoCheckRange = true;
}

bool Block::SetCheckRange(bool b) {
  const bool bWas = m_bDoCheckRange;
  m_bDoCheckRange = b;
  return bWas;
}

void Block::CheckRange(int& iKd, int& iKf) const {
  if (iKf < 0) iKf = (m_eDomain == dmHalf) ? ((m_iSize - 1) >> 1) : m_iSize - 1;
  BLOCK_ASSERT_TEXT((iKd < m_iSize && iKf < m_iSize) || iKd < iKf,
                    "iKd<m_iSize && iKf<m_iSize || iKd<iKf", "Block.cpp", 211);
}

void Block::CheckVisit(int& iKd, int& iKf) const {
  CheckRange(iKd, iKf);
  BLOCK_ASSERT_TEXT(iKd >= 0, "iKd>=0 (range starts before the Block)", "Block.cpp", __LINE__);
  BLOCK_ASSERT_TEXT(iKd > iKf || iKf < m_iSize, "iKf<m_iSize (range ends beyond the Block)",
                    "Block.cpp", __LINE__);
}

Block& Block::CopyRange(const Block& b, int iKd, int iKf, int iKn) {
  CheckRange(iKd, iKf);
  BLOCK_ASSERT_TEXT(iKf - iKd + iKn < m_iSize && iKn >= 0 && iKd <= iKf,
                    "iKf-iKd+iKn<m_iSize && iKn>=0 && iKd<=iKf", "Block.cpp", 81);
  BLOCK_ASSERT_TEXT(iKd >= 0 && iKf < b.m_iSize,
                    "iKd>=0 && iKf<b.m_iSize (source range outside the source Block)",
                    "Block.cpp", __LINE__);
  const int n = iKf - iKd + 1;
  BLOCK_ASSERT_TEXT(&b != this || iKn + n <= iKd || iKd + n <= iKn,
                    "&b!=this || no overlap (copy within one Block overlaps itself)",
                    "Block.cpp", __LINE__);
  std::memcpy(m_pData + iKn, b.m_pData + iKd, sizeof(double) * static_cast<std::size_t>(n));
  return *this;
}
