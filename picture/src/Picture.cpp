/*
 * Picks a decoder by a file's first bytes and turns its rows into pixels, either whole into a
 * TBitmap or one at a time through RowReader. Both ways keep the same order: open, take the size,
 * call NextRow for the rows from the top, then Finish once, so that damage behind the last row is
 * still reported.
 */
#include "picture/Picture.h"

#include <new>

#include "Contract.h"
#include "PictureFormat.h"
#include "PictureSource.h"

namespace pic {
namespace {

using Format = PictureFormat;

// The signature bytes decide; the name is never asked.
Format FormatOf(const PictureFile& file) {
  std::uint8_t head[kSignatureBytes] = {};
  // A file shorter than the signature gives a smaller count, which the signature tests check
  // before they look at the bytes.
  return pic::FormatOf(head, file.ReadSome(0, head, sizeof head));
}

std::unique_ptr<PictureSource> Open(std::unique_ptr<PictureFile> file, Format eFormat) {
  switch (eFormat) {
    case Format::kBitmap: return OpenBitmap(std::move(file));
    case Format::kPng: return OpenPng(std::move(file));
    case Format::kJpeg: return OpenJpeg(std::move(file));
    case Format::kOther: break;
  }
  // Only a reference is passed, and the file closes when this function returns, so the source must
  // not keep it.
  return OpenWithQt(*file);
}

std::unique_ptr<PictureSource> Open(const std::string& path) {
  auto file = std::make_unique<PictureFile>(path);
  // Worked out in its own statement: inside the call below, the move could empty the pointer
  // before it is read.
  const Format eFormat = FormatOf(*file);
  return Open(std::move(file), eFormat);
}

}  // namespace

std::vector<std::uint32_t> AllocatePixels(const std::string& path, int iWidth, int iHeight) {
  try {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(iWidth) * static_cast<std::size_t>(iHeight));
  } catch (const std::bad_alloc&) {
    throw imgenv::Error(imgenv::ErrorKind::kDamaged, path, "not enough memory for " + std::to_string(iWidth) + "x" +
                       std::to_string(iHeight) + " pixels");
  }
}

bool LoadOpacity(const std::string& path, TBitmap& bitmap) {
  auto file = std::make_unique<PictureFile>(path);
  if (FormatOf(*file) != Format::kPng) return false;
  const std::unique_ptr<PictureSource> source = OpenPngOpacity(std::move(file));
  if (!source) return false;
  const int iWidth = source->Width(), iHeight = source->Height();
  std::vector<std::uint32_t> pixels = AllocatePixels(path, iWidth, iHeight);
  for (int y = 0; y < iHeight; ++y)
    ExpandPixels(source->NextRow(), iWidth, pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(iWidth));
  source->Finish();
  // Comes after Finish, so damage that throws leaves bitmap as it was.
  bitmap.Assign(iWidth, iHeight, std::move(pixels));
  return true;
}

void TBitmap::LoadFromFile(const std::string& path) {
  const std::unique_ptr<PictureSource> source = Open(path);
  const int iWidth = source->Width(), iHeight = source->Height();
  const auto nWidth = static_cast<std::size_t>(iWidth);
  const auto decode = [&](std::uint32_t* pOut) {
    for (int y = 0; y < iHeight; ++y) ExpandPixels(source->NextRow(), iWidth, pOut + static_cast<std::size_t>(y) * nWidth);
    source->Finish();
  };
  if (!source->MayRefuseRows() && iWidth == m_iWidth && iHeight == m_iHeight &&
      m_pixels.size() == nWidth * static_cast<std::size_t>(iHeight)) {
    // Nothing can refuse the picture from here on, so the picture of the same
    // size (a reload, mostly) is overwritten in place, unless the file is cut
    // short meanwhile.
    decode(m_pixels.data());
    return;
  }
  // A picture that may still be refused is decoded aside, so a throw leaves the current one whole.
  std::vector<std::uint32_t> pixels = AllocatePixels(path, iWidth, iHeight);
  decode(pixels.data());
  Assign(iWidth, iHeight, std::move(pixels));
}

// Counts the rows handed out and runs the source's last check by itself after the final one. A
// caller that stops early calls Finish to have the rest checked.
class RowReader::Impl {
public:
  explicit Impl(const std::string& path)
      : m_source(Open(path)), m_row(static_cast<std::size_t>(m_source->Width())), m_iHeight(m_source->Height()) {}

  int Width() const { return m_source->Width(); }
  int Height() const { return m_source->Height(); }

  PixelRow NextPixels() {
    PICTURE_ASSERT(m_iNext < m_iHeight);
    const PixelRow row = m_source->NextRow();
    // A throw here withholds the last row of a picture whose end is damaged. The row is returned
    // after Finish, so a source's Finish must leave its bytes in place.
    if (++m_iNext == m_iHeight) Finish();
    return row;
  }

  const std::uint32_t* NextRow() {
    const PixelRow row = NextPixels();
    // This layout needs no copy, so the pointer leads into the source's own row and lasts only
    // until the next call.
    if (row.eLayout == PixelLayout::kRgbx32) return reinterpret_cast<const std::uint32_t*>(row.pBytes);
    ExpandPixels(row, Width(), m_row.data());
    return m_row.data();
  }

  void Finish() {
    if (m_bFinished) return;
    // Set before the call, so a Finish that throws is not run a second time.
    m_bFinished = true;
    m_source->Finish();
  }

private:
  std::unique_ptr<PictureSource> m_source;
  std::vector<std::uint32_t> m_row;
  int m_iHeight;
  int m_iNext = 0;
  bool m_bFinished = false;
};

RowReader::RowReader(const std::string& path) : m_impl(std::make_unique<Impl>(path)) {}
RowReader::~RowReader() = default;
int RowReader::Width() const { return m_impl->Width(); }
int RowReader::Height() const { return m_impl->Height(); }
const std::uint32_t* RowReader::NextRow() { return m_impl->NextRow(); }
PixelRow RowReader::NextPixels() { return m_impl->NextPixels(); }
void RowReader::Finish() { m_impl->Finish(); }

}  // namespace pic
