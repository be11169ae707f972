#include "GifCheck.h"

#include <array>

#include "picture/Picture.h"

namespace pic {
namespace {

constexpr std::size_t kScreenEnd = 13;  // signature and logical screen

// Counts the pixels a GIF picture's LZW data gives, without keeping them: a
// length for each code of the table.
class LzwCount {
public:
  // False for a code size no GIF has.
  bool Start(int iMinCodeSize) {
    if (iMinCodeSize < 1 || iMinCodeSize > 11) return false;
    m_iClear = 1 << iMinCodeSize;
    m_iMinBits = iMinCodeSize + 1;
    Clear();
    return true;
  }

  // Takes the next bytes of data; false at a code beyond the table.
  bool Add(const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n && !m_bEnd; ++i) {
      m_bits |= std::uint32_t{p[i]} << m_nBits;
      m_nBits += 8;
      while (m_nBits >= m_iBits && !m_bEnd) {
        const int code = static_cast<int>(m_bits & ((1u << m_iBits) - 1));
        m_bits >>= m_iBits;
        m_nBits -= m_iBits;
        if (!Code(code)) return false;
      }
    }
    return true;
  }

  std::uint64_t Pixels() const { return m_nPixels; }

private:
  void Clear() {
    m_iBits = m_iMinBits;
    m_iNext = m_iClear + 2;
    m_iPrevious = -1;
    for (int c = 0; c < m_iClear; ++c) m_length[static_cast<std::size_t>(c)] = 1;
  }

  bool Code(int code) {
    if (code == m_iClear) {
      Clear();
      return true;
    }
    if (code == m_iClear + 1) {
      m_bEnd = true;
      return true;
    }
    if (code > m_iNext || (code == m_iNext && m_iPrevious < 0)) return false;
    std::uint32_t length = code < m_iNext ? m_length[static_cast<std::size_t>(code)]
                                          : m_length[static_cast<std::size_t>(m_iPrevious)] + 1;
    if (m_iPrevious >= 0 && m_iNext < kTableSize) {
      m_length[static_cast<std::size_t>(m_iNext)] = m_length[static_cast<std::size_t>(m_iPrevious)] + 1;
      ++m_iNext;
      if (m_iNext == 1 << m_iBits && m_iBits < 12) ++m_iBits;
    }
    m_nPixels += length;
    m_iPrevious = code;
    return true;
  }

  static constexpr int kTableSize = 4096;
  std::array<std::uint32_t, kTableSize> m_length{};
  int m_iClear = 0, m_iMinBits = 0, m_iBits = 0, m_iNext = 0, m_iPrevious = -1;
  std::uint32_t m_bits = 0;
  int m_nBits = 0;
  bool m_bEnd = false;
  std::uint64_t m_nPixels = 0;
};

class Walk {
public:
  Walk(const std::uint8_t* p, std::size_t n, const std::string& sName) : m_p(p), m_n(n), m_sName(sName) {}

  // False at a block this walk does not know; throws when the data ends first.
  bool ToFirstPicturesEnd() {
    Skip(kScreenEnd);
    SkipColourTable(m_p[10]);
    for (;;) {
      switch (Byte()) {
        case 0x21:  // extension: a label, then sub-blocks
          Skip(1);
          SkipSubBlocks();
          break;
        case 0x2C: {  // a picture: its descriptor, colours, LZW code size, data
          Need(9);
          const std::uint64_t nPixels = std::uint64_t{Word(m_at + 4)} * Word(m_at + 6);
          const std::uint8_t flags = m_p[m_at + 8];
          Skip(9);
          SkipColourTable(flags);
          CountPixels(nPixels);
          return true;
        }
        default: return false;
      }
    }
  }

private:
  void Need(std::size_t n) const {
    if (n > m_n - m_at) throw imgenv::Error(imgenv::ErrorKind::kDamaged, m_sName, "the file is cut short");
  }
  void Skip(std::size_t n) {
    Need(n);
    m_at += n;
  }
  std::uint8_t Byte() {
    Need(1);
    return m_p[m_at++];
  }
  void SkipColourTable(std::uint8_t flags) {
    if (flags & 0x80) Skip(std::size_t{3} << ((flags & 7) + 1));
  }
  void SkipSubBlocks() {
    while (const std::uint8_t n = Byte()) Skip(n);
  }
  std::uint32_t Word(std::size_t at) const { return m_p[at] | std::uint32_t{m_p[at + 1]} << 8; }
  [[noreturn]] void Damaged(const std::string& reason) const {
    throw imgenv::Error(imgenv::ErrorKind::kDamaged, m_sName, reason);
  }
  // The picture's data, which must give all nPixels: Qt's reader would fill
  // in the rest.
  void CountPixels(std::uint64_t nPixels) {
    LzwCount lzw;
    if (!lzw.Start(Byte())) Damaged("its picture's LZW code size is not one a GIF has");
    while (const std::uint8_t n = Byte()) {
      Need(n);
      if (!lzw.Add(m_p + m_at, n)) Damaged("its picture's LZW data is damaged");
      m_at += n;
    }
    if (lzw.Pixels() < nPixels)
      Damaged("its picture's data ends after " + std::to_string(lzw.Pixels()) + " of its " +
              std::to_string(nPixels) + " pixels");
  }

  const std::uint8_t* m_p;
  std::size_t m_n;
  const std::string& m_sName;
  std::size_t m_at = 0;
};

}  // namespace

void CheckGif(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName) {
  Walk(pBytes, nBytes, sName).ToFirstPicturesEnd();
}

}  // namespace pic
