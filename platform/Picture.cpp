#include "platform/Picture.h"

#include <new>
#include <optional>
#include <strings.h>

#include "block/Assert.h"
#include "platform/BmpReader.h"
#include "platform/FileBytes.h"
#include "platform/QtModule.h"

namespace platform {
namespace {

// Files that start with "BM", or are named as bitmaps, are judged by our own
// reader (a ".bmp" without the signature is refused, not guessed at); every
// other file goes to Qt, which recognises formats by their content.
bool IsBitmap(const FileBytes& bytes, const std::string& path) {
  if (BmpReader::HasSignature(bytes.Data(), bytes.Size())) return true;
  const std::size_t n = path.size();
  return n >= 4 && (strcasecmp(path.c_str() + n - 4, ".bmp") == 0 ||
                    strcasecmp(path.c_str() + n - 4, ".dib") == 0);
}

std::vector<std::uint32_t> AllocatePixels(const std::string& path, int iWidth, int iHeight) {
  try {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(iWidth) * static_cast<std::size_t>(iHeight));
  } catch (const std::bad_alloc&) {
    throw PictureError(path + ": not enough memory for " + std::to_string(iWidth) + "x" +
                       std::to_string(iHeight) + " pixels");
  }
}

}  // namespace

void TBitmap::LoadFromFile(const std::string& path) {
  const FileBytes bytes = ReadFileBytes(path);
  if (IsBitmap(bytes, path)) {
    const BmpReader bmp(bytes.Data(), bytes.Size(), path);
    bytes.CheckIntact();
    if (!bmp.IsRunLength() && bmp.Width() == m_iWidth && bmp.Height() == m_iHeight &&
        m_pixels.size() == static_cast<std::size_t>(m_iWidth) * static_cast<std::size_t>(m_iHeight)) {
      // The reader has checked every byte, so nothing can fail from here on:
      // the picture of the same size (a reload, mostly) is overwritten in place,
      // unless the file is cut short meanwhile.
      bmp.Decode(m_pixels.data());
      bytes.CheckIntact();
      return;
    }
    std::vector<std::uint32_t> pixels = AllocatePixels(path, bmp.Width(), bmp.Height());
    bmp.Decode(pixels.data());
    bytes.CheckIntact();
    Assign(bmp.Width(), bmp.Height(), std::move(pixels));
  } else {
    QtDecoded decoded = DecodeWithQt(bytes.Data(), bytes.Size(), path);
    if (!decoded.sError.empty()) throw PictureError(decoded.sError);
    bytes.CheckIntact();
    Assign(decoded.iWidth, decoded.iHeight, std::move(decoded.pixels));
  }
}

// Uncompressed bitmaps are expanded row by row from the file's bytes; run-length
// bitmaps and Qt's formats are decoded whole up front, which also checks them.
class RowReader::Impl {
public:
  explicit Impl(const std::string& path) : m_bytes(ReadFileBytes(path)) {
    if (IsBitmap(m_bytes, path)) {
      m_bmp.emplace(m_bytes.Data(), m_bytes.Size(), path);
      m_bytes.CheckIntact();
      m_iWidth = m_bmp->Width();
      m_iHeight = m_bmp->Height();
      if (m_bmp->IsRunLength()) {
        m_decoded = AllocatePixels(path, m_iWidth, m_iHeight);
        m_bmp->Decode(m_decoded.data());
        m_bytes.CheckIntact();
        m_bmp.reset();
        m_bytes = {};
      }
    } else {
      QtDecoded decoded = DecodeWithQt(m_bytes.Data(), m_bytes.Size(), path);
      if (!decoded.sError.empty()) throw PictureError(decoded.sError);
      m_bytes.CheckIntact();
      m_iWidth = decoded.iWidth;
      m_iHeight = decoded.iHeight;
      m_decoded = std::move(decoded.pixels);
      m_bytes = {};
    }
    if (m_decoded.empty()) m_row.resize(static_cast<std::size_t>(m_iWidth));
  }

  int Width() const { return m_iWidth; }
  int Height() const { return m_iHeight; }

  const std::uint32_t* NextRow() {
    BLOCK_ASSERT(m_iNext < m_iHeight, "platform/Picture.cpp", __LINE__);
    const int y = m_iNext++;
    if (!m_decoded.empty()) return m_decoded.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_iWidth);
    m_bmp->ExpandRow(y, m_row.data());
    m_bytes.CheckIntact();
    return m_row.data();
  }

private:
  FileBytes m_bytes;
  std::optional<BmpReader> m_bmp;
  std::vector<std::uint32_t> m_decoded;
  std::vector<std::uint32_t> m_row;
  int m_iWidth = 0;
  int m_iHeight = 0;
  int m_iNext = 0;
};

RowReader::RowReader(const std::string& path) : m_impl(std::make_unique<Impl>(path)) {}
RowReader::~RowReader() = default;
int RowReader::Width() const { return m_impl->Width(); }
int RowReader::Height() const { return m_impl->Height(); }
const std::uint32_t* RowReader::NextRow() { return m_impl->NextRow(); }

}  // namespace platform
