// A picture file read once for the sheet stage: its rows kept (trace's
// RowStore) and probed as they come; the picture made whole from the rows
// kept only when the stage may change it.
#include <algorithm>
#include <cassert>

#include "core/Mask.h"
#include "core/Sheet.h"
#include "sheet/Probe.h"
#include "trace/RowStore.h"

namespace sheet {

class PreparedPicture::KeptRows final : public trace::PictureRows {
public:
  KeptRows(int width, int height)
      : m_iHeight(height), m_store(width, height, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 4),
        m_row(static_cast<std::size_t>(width)) {}
  trace::RowStore& Store() { return m_store; }
  int Width() const override { return m_store.Width(); }
  int Height() const override { return m_iHeight; }
  const std::uint32_t* NextRow() override {
    assert(m_y < m_iHeight);
    m_store.Row(m_y++, m_row.data());
    return m_row.data();
  }
  void Rewind() override { m_y = 0; }

private:
  int m_iHeight;
  trace::RowStore m_store;
  std::vector<std::uint32_t> m_row;
  int m_y = 0;
};

namespace {

// The rows kept, as a picture of their own.
pic::TBitmap Whole(trace::PictureRows& rows) {
  const std::size_t width = static_cast<std::size_t>(rows.Width());
  std::vector<std::uint32_t> pixels(width * static_cast<std::size_t>(rows.Height()));
  for (std::size_t y = 0; y < static_cast<std::size_t>(rows.Height()); ++y)
    std::copy_n(rows.NextRow(), width, pixels.data() + y * width);
  rows.Rewind();
  pic::TBitmap bitmap;
  bitmap.Assign(rows.Width(), rows.Height(), std::move(pixels));
  return bitmap;
}

// Every row of source through the probe into the store.
template <class Source>
void Read(Source& source, int height, Probe& probe, trace::RowStore& store) {
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = source.NextRow();
    probe.Add(row);
    store.Add(row);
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
  if (options.mask) {
    trace::MaskedRows rows(picture, *options.mask);
    probe = std::make_unique<Probe>(rows.Width(), rows.Height());
    m_rows = std::make_unique<KeptRows>(rows.Width(), rows.Height());
    Read(rows, rows.Height(), *probe, m_rows->Store());
    rows.Finish();
  } else {
    pic::RowReader rows(picture);
    probe = std::make_unique<Probe>(rows.Width(), rows.Height());
    m_rows = std::make_unique<KeptRows>(rows.Width(), rows.Height());
    Read(rows, rows.Height(), *probe, m_rows->Store());
  }
  if (!m_rows->Store().Complete()) {
    // Too varied to keep: read again whole, as the stage always did.
    m_rows.reset();
    m_how = Prepare(picture, options, m_bitmap);
    m_bWhole = true;
  } else if (options.bSheetAuto && (probe->MayHaveSheet() || probe->Skew())) {
    m_bitmap = sheet::Whole(*m_rows);
    m_rows.reset();
    m_how = Prepare(m_bitmap, Unmasked(options));  // the rows kept are masked
    m_bWhole = true;
  }
}

PreparedPicture::~PreparedPicture() = default;

trace::PictureRows& PreparedPicture::Rows() {
  assert(m_rows);
  m_rows->Rewind();
  return *m_rows;
}

}  // namespace sheet
