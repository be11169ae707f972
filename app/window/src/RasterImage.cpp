/*
 * Copies a raster canvas into a new Qt image, row by row, swapping the order of the colour bytes.
 */
#include "RasterImage.h"

#include "raster/Canvas.h"

namespace window {

QImage RasterToQImage(const raster::TCanvas& raster) {
  QImage image(raster.Width(), raster.Height(), QImage::Format_RGB32);
  for (int y = 0; y < raster.Height(); ++y) {
    const raster::TColor* in = raster.ScanLine(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < raster.Width(); ++x) {
      const raster::TColor c = in[x];
      // 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
      out[x] = qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                    static_cast<int>((c >> 16) & 0xFF));
    }
  }
  return image;
}

}  // namespace window
