// The pixels of a picture that the trace ignores: painted out by hand (an
// eraser, a keep-out brush) or given as a picture of the same size. Every
// trace takes a masked pixel for white paper.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/PictureRows.h"
#include "picture/Picture.h"

namespace trace {

class Mask {
public:
  // width x height pixels, none masked; source names where it came from in
  // messages (empty for one painted by hand).
  Mask(int width, int height, std::string source = {});

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const std::string& Source() const { return m_source; }
  bool At(int x, int y) const;
  void Set(int x, int y, bool bMasked);
  // Masks (or unmasks) every pixel within radius of (x, y) that lies in the
  // picture.
  void Paint(int x, int y, int radius, bool bMasked);
  // Whether no pixel is masked.
  bool Empty() const;

  // Sets the masked pixels of row y (Width() pixels 0x00BBGGRR) to white.
  void Apply(int y, std::uint32_t* row) const;

  // Throws imgenv::Error naming Source() when the mask is not width x height.
  void CheckSize(int width, int height) const;

  friend bool operator==(const Mask&, const Mask&) = default;

private:
  static constexpr int kBits = 64;
  std::size_t Word(int x, int y) const;

  int m_width;
  int m_height;
  std::string m_source;
  std::size_t m_nWords;               // per row
  std::vector<std::uint64_t> m_bits;  // row by row, bit x % 64 of word x / 64
};

// A mask read from a picture: every pixel that is not white is masked
// (transparent pixels are composited over white, so they are not). Throws
// imgenv::Error naming path, as the picture reader does.
Mask ReadMask(const std::string& path);

// The rows of a picture with the mask's pixels white, for any trace; the
// mask is the caller's and outlives them. Each constructor throws
// imgenv::Error (the mask's size, or the picture's file).
class Rows;
class FileRows;

class MaskedRows final : public PictureRows {
public:
  MaskedRows(const std::string& picture, const Mask& mask);
  MaskedRows(const pic::TBitmap& bitmap, const Mask& mask);
  MaskedRows(PictureRows& rows, const Mask& mask);
  ~MaskedRows() override;

  int Width() const override;
  int Height() const override;
  const std::uint32_t* NextRow() override;
  void Rewind() override;
  // A picture file: reads what the passes did not, so that damage anywhere
  // refuses it as an unmasked trace does.
  void Finish();

private:
  std::unique_ptr<Rows> m_rows;  // trace/Rows.h: the file, bitmap or caller's rows
  FileRows* m_file = nullptr;// the same rows when they are a file's
  const Mask& m_mask;
  std::vector<std::uint32_t> m_row;
  int m_y = 0;
};

}  // namespace trace
