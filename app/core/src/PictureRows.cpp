/*
 * Copies a source's rows from top to bottom into one packed pixel buffer, hands it to a bitmap,
 * and rewinds the source so that it can be read again.
 */
#include "core/PictureRows.h"

#include <algorithm>
#include <vector>

namespace trace {

pic::TBitmap WholePicture(PictureRows& rows) {
  const std::size_t width = static_cast<std::size_t>(rows.Width());
  std::vector<std::uint32_t> pixels(width * static_cast<std::size_t>(rows.Height()));
  for (std::size_t y = 0; y < static_cast<std::size_t>(rows.Height()); ++y)
    std::copy_n(rows.NextRow(), width, pixels.data() + y * width);
  rows.Rewind();
  pic::TBitmap bitmap;
  bitmap.Assign(rows.Width(), rows.Height(), std::move(pixels));
  return bitmap;
}

}  // namespace trace
