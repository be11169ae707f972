// The EXIF orientation of a JPEG picture (how the camera was held), read as
// Qt's reader reads it, and the picture turned upright accordingly.
#pragma once

#include <cstdint>
#include <vector>

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace pic {

// 1 (upright) .. 8 from the first APP1 marker holding EXIF data; 1 when there
// is none or it cannot be read.
int ExifOrientation(jpeg_saved_marker_ptr pMarkers);

int TurnedWidth(int iOrientation, int iWidth, int iHeight);
int TurnedHeight(int iOrientation, int iWidth, int iHeight);

// The iWidth x iHeight pixels as they are shown upright.
std::vector<std::uint32_t> TurnUpright(int iOrientation, const std::vector<std::uint32_t>& pixels,
                                       int iWidth, int iHeight);

}  // namespace pic
