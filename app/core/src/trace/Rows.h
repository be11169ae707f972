// The rows of a picture, top first, as many times over as asked: from a
// decoded picture, from rows the caller holds, or from its file read again
// for each pass (no decoded copy of the whole picture is kept). Shared by the
// trace with options and the curve finder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/PictureRows.h"
#include "picture/Picture.h"

namespace trace {

// The rows of a picture, top first, as many times over as asked.
class Rows {
public:
  virtual ~Rows() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The next row; Rewind starts again at the top.
  virtual const std::uint32_t* Next() = 0;
  // The same as the decoder holds it.
  virtual pic::PixelRow NextPixels() {
    return {reinterpret_cast<const std::uint8_t*>(Next()), pic::PixelLayout::kRgbx32};
  }
  virtual void Rewind() = 0;
  // Row y out of order, from any thread at once, where the rows are all
  // held: as they are, or unpacked into scratch (Width() pixels); null where
  // they are read in order only.
  virtual const std::uint32_t* RowAt(int /*y*/, std::uint32_t* /*scratch*/) const { return nullptr; }
};

class BitmapRows final : public Rows {
public:
  explicit BitmapRows(const pic::TBitmap& bitmap) : m_bitmap(bitmap) {}
  int Width() const override { return m_bitmap.Width(); }
  int Height() const override { return m_bitmap.Height(); }
  const std::uint32_t* Next() override { return m_bitmap.ScanLine(m_y++); }
  void Rewind() override { m_y = 0; }
  const std::uint32_t* RowAt(int y, std::uint32_t*) const override { return m_bitmap.ScanLine(y); }

private:
  const pic::TBitmap& m_bitmap;
  int m_y = 0;
};

// A picture file read row by row, again from the top for each pass: no
// decoded copy of the whole picture is kept.
class FileRows final : public Rows {
public:
  explicit FileRows(const std::string& path)
      : m_path(path), m_rows(std::make_unique<pic::RowReader>(path)) {}
  int Width() const override { return m_rows->Width(); }
  int Height() const override { return m_rows->Height(); }
  const std::uint32_t* Next() override { return m_rows->NextRow(); }
  pic::PixelRow NextPixels() override { return m_rows->NextPixels(); }
  void Rewind() override { m_rows = std::make_unique<pic::RowReader>(m_path); }
  // Reads what the passes did not: damage anywhere refuses the picture.
  void Finish() { m_rows->Finish(); }

private:
  std::string m_path;
  std::unique_ptr<pic::RowReader> m_rows;
};

// The rows the caller holds.
class CallerRows final : public Rows {
public:
  explicit CallerRows(PictureRows& rows) : m_rows(rows) {}
  int Width() const override { return m_rows.Width(); }
  int Height() const override { return m_rows.Height(); }
  const std::uint32_t* Next() override { return m_rows.NextRow(); }
  void Rewind() override { m_rows.Rewind(); }
  const std::uint32_t* RowAt(int y, std::uint32_t* scratch) const override { return m_rows.RowAt(y, scratch); }

private:
  PictureRows& m_rows;
};

}  // namespace trace
