// A picture file read once for the sheet stage: its rows kept in little room
// (trace's RowStore) and probed as they come; the picture made whole only
// when the stage may change it, or when its rows are too varied to keep in
// little room (a noisy scan, a photo), where the whole picture serves the
// passes after better than rows unpacked again for each.
#include <algorithm>
#include <cassert>

#include "core/Mask.h"
#include "core/Sheet.h"
#include "sheet/Probe.h"
#include "sheet/ReadAhead.h"
#include "trace/BandScan.h"
#include "trace/HugePages.h"
#include "trace/RowStore.h"

namespace sheet {

class PreparedPicture::KeptRows final : public trace::PictureRows {
public:
  explicit KeptRows(std::unique_ptr<trace::RowStore> store, int height)
      : m_iHeight(height), m_store(std::move(store)), m_row(static_cast<std::size_t>(m_store->Width())) {}
  int Width() const override { return m_store->Width(); }
  int Height() const override { return m_iHeight; }
  const std::uint32_t* NextRow() override {
    assert(m_y < m_iHeight);
    m_store->Row(m_y++, m_row.data());
    return m_row.data();
  }
  void Rewind() override { m_y = 0; }
  const std::uint32_t* RowAt(int y, std::uint32_t* scratch) const override {
    assert(y >= 0 && y < m_iHeight);
    m_store->Row(y, scratch);
    return scratch;
  }

private:
  int m_iHeight;
  std::unique_ptr<trace::RowStore> m_store;
  std::vector<std::uint32_t> m_row;
  int m_y = 0;
};

namespace {

// The rows of a picture as they come: in a store while they are plain
// enough, then the picture whole.
class Keeper {
public:
  Keeper(int width, int height)
      : m_iWidth(width), m_iHeight(height),
        m_store(std::make_unique<trace::RowStore>(
            width, height, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 4)),
        m_rows{std::vector<std::uint32_t>(static_cast<std::size_t>(width)),
               std::vector<std::uint32_t>(static_cast<std::size_t>(width))} {}

  // Where the next row goes: the whole picture's row, or one to store (two
  // in turn, so that the row before stays at hand).
  std::uint32_t* Next() {
    if (m_store) return m_rows[m_y % 2].data();
    return m_pixels.data() + static_cast<std::size_t>(m_y) * static_cast<std::size_t>(m_iWidth);
  }
  // The row added before the one written to Next(); null for the first.
  const std::uint32_t* Above() const {
    if (m_y == 0) return nullptr;
    if (m_store) return m_rows[(m_y - 1) % 2].data();
    return m_pixels.data() + static_cast<std::size_t>(m_y - 1) * static_cast<std::size_t>(m_iWidth);
  }
  // The next row, from elsewhere.
  void Take(const std::uint32_t* row) {
    if (m_store) {
      m_store->Add(row);
      if (m_store->Plain()) Unpack();
    } else {
      std::copy_n(row, m_iWidth, Next());
    }
    ++m_y;
  }
  // The row written to Next() is done.
  void Add() {
    if (m_store) {
      m_store->Add(m_rows[m_y % 2].data());
      if (m_store->Plain()) Unpack();
    }
    ++m_y;
  }
  // Once every row is added: the store, null when the picture is whole or
  // the store gave up (a picture too large to keep).
  std::unique_ptr<trace::RowStore> Store() {
    return m_store && m_store->Complete() ? std::move(m_store) : nullptr;
  }
  bool Whole() const { return !m_store; }
  int Height() const { return m_iHeight; }
  pic::TBitmap Bitmap() {
    assert(Whole());
    pic::TBitmap bitmap;
    bitmap.Assign(m_iWidth, m_iHeight, std::move(m_pixels));
    return bitmap;
  }

private:
  // The rows kept so far, this one among them, into the whole picture.
  void Unpack() {
    const std::size_t width = static_cast<std::size_t>(m_iWidth);
    trace::ResizeOnHugePages(m_pixels, width * static_cast<std::size_t>(m_iHeight));
    for (int y = 0; y <= m_y; ++y) m_store->Row(y, m_pixels.data() + static_cast<std::size_t>(y) * width);
    m_store.reset();
  }

  int m_iWidth;
  int m_iHeight;
  int m_y = 0;
  std::unique_ptr<trace::RowStore> m_store;
  std::vector<std::uint32_t> m_rows[2];
  std::vector<std::uint32_t> m_pixels;
};

// Every row of source through the probe into the keeper, unpacked where
// it is kept; a large picture's rows probed and kept on a second thread
// while the next are decoded, where cores are idle.
template <class Source>
void Read(Source& source, Probe& probe, Keeper& keeper) {
  const int width = source.Width(), height = source.Height();
  const trace::RunningTrace running;
  if (trace::RunningTrace::Threads(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height)) > 1) {
    ReadAhead(
        width, height, [&](std::uint32_t* row) { pic::ExpandPixels(source.NextPixels(), width, row); },
        [&, above = static_cast<const std::uint32_t*>(nullptr)](const std::uint32_t* row) mutable {
          probe.Add(row, above);
          keeper.Take(row);
          above = row;
        });
    return;
  }
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = keeper.Next();
    pic::ExpandPixels(source.NextPixels(), width, row);
    probe.Add(row, keeper.Above());
    keeper.Add();
  }
}

trace::TraceOptions Unmasked(trace::TraceOptions options) {
  options.mask.reset();
  return options;
}

}  // namespace

PreparedPicture::PreparedPicture(const std::string& picture, const trace::TraceOptions& options) {
  // A given sheet is flattened, and a picture with transparency may be read
  // for it: both need the picture whole.
  pic::TBitmap opacity;
  if (options.sheet || (options.bOpacityInk && pic::LoadOpacity(picture, opacity))) {
    m_how = Prepare(picture, options, m_bitmap);
    m_bWhole = true;
    return;
  }
  std::unique_ptr<Probe> probe;
  std::unique_ptr<Keeper> keeper;
  if (options.mask) {
    trace::MaskedRows rows(picture, *options.mask);
    probe = std::make_unique<Probe>(rows.Width(), rows.Height());
    keeper = std::make_unique<Keeper>(rows.Width(), rows.Height());
    Read(rows, *probe, *keeper);
    rows.Finish();
  } else {
    pic::RowReader rows(picture);
    probe = std::make_unique<Probe>(rows.Width(), rows.Height());
    keeper = std::make_unique<Keeper>(rows.Width(), rows.Height());
    Read(rows, *probe, *keeper);
  }
  const bool bChanges = options.bSheetAuto && (probe->MayHaveSheet() || probe->Skew());
  if (keeper->Whole()) {
    m_bitmap = keeper->Bitmap();
    m_bWhole = true;
  } else if (std::unique_ptr<trace::RowStore> store = keeper->Store()) {
    m_rows = std::make_unique<KeptRows>(std::move(store), keeper->Height());
    if (bChanges) {
      m_bitmap = trace::WholePicture(*m_rows);
      m_rows.reset();
      m_bWhole = true;
    }
  } else {
    // Too large to keep: read again whole, as the stage always did.
    m_how = Prepare(picture, options, m_bitmap);
    m_bWhole = true;
    return;
  }
  if (bChanges) m_how = Prepare(m_bitmap, Unmasked(options));  // the rows read were masked
}

PreparedPicture::~PreparedPicture() = default;

trace::PictureRows& PreparedPicture::Rows() {
  assert(m_rows);
  m_rows->Rewind();
  return *m_rows;
}

}  // namespace sheet
