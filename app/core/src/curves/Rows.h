// The rows of a picture, top first, as many times over as asked: from a
// decoded picture, or from its file read again for each pass (no decoded
// copy of the whole picture is kept).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/PictureRows.h"
#include "picture/Picture.h"

namespace curves {

class Rows {
public:
  virtual ~Rows() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The next row, Width() pixels 0x00BBGGRR; Rewind starts again at the top.
  virtual const std::uint32_t* Next() = 0;
  virtual void Rewind() = 0;
};

class BitmapRows final : public Rows {
public:
  explicit BitmapRows(const pic::TBitmap& bitmap) : m_bitmap(bitmap) {}
  int Width() const override { return m_bitmap.Width(); }
  int Height() const override { return m_bitmap.Height(); }
  const std::uint32_t* Next() override { return m_bitmap.ScanLine(m_y++); }
  void Rewind() override { m_y = 0; }

private:
  const pic::TBitmap& m_bitmap;
  int m_y = 0;
};

// Rows that the caller holds, handed over one at a time.
class CallerRows final : public Rows {
public:
  explicit CallerRows(trace::PictureRows& rows) : m_rows(rows) {}
  int Width() const override { return m_rows.Width(); }
  int Height() const override { return m_rows.Height(); }
  const std::uint32_t* Next() override { return m_rows.NextRow(); }
  void Rewind() override { m_rows.Rewind(); }

private:
  trace::PictureRows& m_rows;
};

class FileRows final : public Rows {
public:
  explicit FileRows(const std::string& path)
      : m_path(path), m_rows(std::make_unique<pic::RowReader>(path)) {}
  int Width() const override { return m_rows->Width(); }
  int Height() const override { return m_rows->Height(); }
  const std::uint32_t* Next() override { return m_rows->NextRow(); }
  void Rewind() override { m_rows = std::make_unique<pic::RowReader>(m_path); }
  // Reads what a pass did not: damage anywhere refuses the picture.
  void Finish() { m_rows->Finish(); }

private:
  std::string m_path;
  std::unique_ptr<pic::RowReader> m_rows;
};

}  // namespace curves
