#include "app/cli/PlotFile.h"

#include <new>
#include <vector>

#include <png.h>

#include "platform/Image.h"

namespace cli {

namespace {

// The raster as a PNG picture, 8-bit RGB, through libpng's simplified
// interface, into the file's temporary file.
void WritePng(const TCanvas& raster, const Output& file) {
  const auto nWidth = static_cast<std::size_t>(raster.Width());
  const auto nPixels = nWidth * static_cast<std::size_t>(raster.Height());
  std::vector<png_byte> rgb;
  try {
    rgb.resize(3 * nPixels);
  } catch (const std::bad_alloc&) {
    throw FileError("cannot write " + file.Target() + ": not enough memory for the plot");
  }
  for (int y = 0; y < raster.Height(); ++y) {
    const TColor* in = raster.ScanLine(y);
    png_byte* out = rgb.data() + 3 * static_cast<std::size_t>(y) * nWidth;
    for (int x = 0; x < raster.Width(); ++x, out += 3) {
      out[0] = static_cast<png_byte>(in[x] & 0xFF);
      out[1] = static_cast<png_byte>((in[x] >> 8) & 0xFF);
      out[2] = static_cast<png_byte>((in[x] >> 16) & 0xFF);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(raster.Width());
  image.height = static_cast<png_uint_32>(raster.Height());
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, file.TempPath().c_str(), 0, rgb.data(), 0, nullptr))
    throw FileError("cannot write " + file.Target() + ": " + image.message);
}

}  // namespace

int MinPlotHeight() {
  const TCanvas canvas(0, 0);
  return 2 * (canvas.TextHeight("0") + 4) + 1;
}

void WritePlot(Block& bValues, const PlotSettings& s, const Output& file) {
  TImage image(s.iWidth, s.iHeight);
  bValues.Draw(&image, s.dYMin, s.dYMax, s.iDivX, s.iDivY);
  WritePng(*image.Picture(), file);
}

}  // namespace cli
