// The raster canvas (0x00BBGGRR pixels) as an opaque Qt image: the one
// conversion the window and its tests use.
#pragma once

#include <QImage>

namespace raster { class TCanvas; }

namespace window {

// Format_RGB32, the raster's size, pixel for pixel.
QImage RasterToQImage(const raster::TCanvas& raster);

}  // namespace window
