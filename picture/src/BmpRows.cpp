// Windows bitmaps from the file: uncompressed ones streamed a block of rows at
// a time by pread into a reused buffer, run-length ones decoded whole.
#include <algorithm>
#include <limits>
#include <memory>

#include "BmpReader.h"
#include "PictureSource.h"
#include "RowBuffer.h"

namespace pic {
namespace {

// Rows are read in blocks of about this many bytes: large enough that the
// system calls cost nothing beside the copying, small enough to stay in cache.
constexpr std::size_t kBlockBytes = std::size_t{256} << 10;

class BitmapRows : public PictureSource {
public:
  BitmapRows(std::unique_ptr<PictureFile> file, const BmpReader& bmp)
      : PictureSource(bmp.Width(), bmp.Height()),
        m_file(std::move(file)),
        m_bmp(bmp),
        m_nBlockRows(static_cast<int>(std::clamp<std::size_t>(kBlockBytes / bmp.Stride(), 1,
                                                              static_cast<std::size_t>(bmp.Height())))),
        m_buffer(static_cast<std::size_t>(m_nBlockRows) * bmp.Stride()),
        m_scratch(static_cast<std::size_t>(bmp.Width())) {}

  PixelRow NextRow() override {
    const std::uint8_t* pStored = Stored(m_iNext++);
    if (m_bmp.NeedsRowCheck()) m_bmp.CheckRow(pStored);
    return m_bmp.RowPixels(pStored, m_scratch.data());
  }

  // Only palette indices can still be wrong in rows not read: the headers
  // have checked that every row's bytes are there.
  void Finish() override {
    if (!m_bmp.NeedsRowCheck()) return;
    for (; m_iNext < Height(); ++m_iNext) m_bmp.CheckRow(Stored(m_iNext));
  }
  bool MayRefuseRows() const override { return m_bmp.NeedsRowCheck(); }

private:
  // Row y's stored bytes, reading the block that holds it when needed: rows
  // y .. y + n - 1 of a bottom-up bitmap lie backwards, the top one last.
  const std::uint8_t* Stored(int y) {
    if (y < m_iBlock || y >= m_iBlock + m_nBlockRows) {
      m_iBlock = y;
      const int iLast = std::min(y + m_nBlockRows, Height()) - 1;
      m_nFirstOffset = std::min(m_bmp.StoredRowOffset(y), m_bmp.StoredRowOffset(iLast));
      const std::uint64_t nEnd = std::max(m_bmp.StoredRowOffset(y), m_bmp.StoredRowOffset(iLast)) +
                                 m_bmp.RowBytes();
      m_file->ReadExactly(m_nFirstOffset, m_buffer.Data(), static_cast<std::size_t>(nEnd - m_nFirstOffset));
    }
    return m_buffer.Data() + (m_bmp.StoredRowOffset(y) - m_nFirstOffset);
  }

  std::unique_ptr<PictureFile> m_file;
  BmpReader m_bmp;  // its bytes (the headers) are gone: only rows given to it are read
  int m_nBlockRows;
  RowBuffer m_buffer;
  std::vector<std::uint32_t> m_scratch;
  int m_iNext = 0;
  int m_iBlock = std::numeric_limits<int>::min();  // the block's top row; none read yet
  std::uint64_t m_nFirstOffset = 0;
};

class DecodedPicture : public PictureSource {
public:
  DecodedPicture(int iWidth, int iHeight, std::vector<std::uint32_t> pixels)
      : PictureSource(iWidth, iHeight), m_pixels(std::move(pixels)) {}

  PixelRow NextRow() override {
    const std::size_t nAt = static_cast<std::size_t>(m_iNext++) * static_cast<std::size_t>(Width());
    return {reinterpret_cast<const std::uint8_t*>(m_pixels.data() + nAt), PixelLayout::kRgbx32};
  }
  void Finish() override {}
  bool MayRefuseRows() const override { return false; }

private:
  std::vector<std::uint32_t> m_pixels;
  int m_iNext = 0;
};

}  // namespace

std::unique_ptr<PictureSource> DecodedRows(int iWidth, int iHeight, std::vector<std::uint32_t> pixels) {
  return std::make_unique<DecodedPicture>(iWidth, iHeight, std::move(pixels));
}

std::unique_ptr<PictureSource> OpenBitmap(std::unique_ptr<PictureFile> file) {
  std::uint8_t head[BmpReader::kHeadBytes];
  const std::size_t nHead = file->ReadSome(0, head, sizeof head);
  if (nHead < std::min<std::uint64_t>(file->Size(), sizeof head)) file->FailCutWhileRead();
  const BmpReader bmp(head, nHead, file->Size(), file->Path());
  if (!bmp.IsRunLength()) return std::make_unique<BitmapRows>(std::move(file), bmp);

  const std::vector<std::uint8_t> bytes = file->ReadAll();
  const BmpReader whole(bytes.data(), bytes.size(), file->Path());
  std::vector<std::uint32_t> pixels = AllocatePixels(file->Path(), whole.Width(), whole.Height());
  whole.Decode(pixels.data());
  return DecodedRows(whole.Width(), whole.Height(), std::move(pixels));
}

}  // namespace pic
