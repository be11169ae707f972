// The rows of a picture that the caller holds (pixels in memory in a layout
// of its own, such as an array of another program), handed to the trace one
// at a time and read in place: no decoded copy of the whole picture is made.
#pragma once

#include <cstdint>

#include "picture/Picture.h"

namespace trace {

class PictureRows {
public:
  virtual ~PictureRows() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The next row, top first: Width() pixels as 0x00BBGGRR words, valid until
  // the next call. Height() calls at most before Rewind.
  virtual const std::uint32_t* NextRow() = 0;
  // The same row in a layout of the picture reader's, where the pixels
  // already are in one, for the plain trace, which reads any.
  virtual pic::PixelRow NextPixels() {
    return {reinterpret_cast<const std::uint8_t*>(NextRow()), pic::PixelLayout::kRgbx32};
  }
  // Starts again at the top row: a trace that chooses from the picture
  // reads it twice.
  virtual void Rewind() = 0;
  // Row y out of order, from any thread at once, where every row is held:
  // as it is, or unpacked into scratch (Width() pixels); null where the
  // rows come in order only.
  virtual const std::uint32_t* RowAt(int /*y*/, std::uint32_t* /*scratch*/) const { return nullptr; }
};

// Every row, read from the top, as a picture of its own, and the rows
// rewound: for a stage that needs the whole picture at once.
pic::TBitmap WholePicture(PictureRows& rows);

}  // namespace trace
