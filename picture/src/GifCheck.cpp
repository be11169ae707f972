#include "GifCheck.h"

#include "picture/Picture.h"

namespace pic {
namespace {

constexpr std::size_t kScreenEnd = 13;  // signature and logical screen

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
          const std::uint8_t flags = m_p[m_at + 8];
          Skip(9);
          SkipColourTable(flags);
          Skip(1);
          SkipSubBlocks();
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
