/*
 * Draws an envelope's values into an off-screen raster, converts the raster to a Qt image and
 * encodes that as PNG. The bytes go to the temporary path of the Output passed in; the caller must
 * commit it afterwards to deliver the picture.
 */
#include "app/cli/PlotFile.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>

#include "platform/Image.h"

namespace cli {

namespace {

// The raster's 0x00BBGGRR pixels as an opaque Qt image, byte by byte.
QImage ToQImage(const TCanvas& raster) {
  QImage image(raster.Width(), raster.Height(), QImage::Format_RGBX8888);
  for (int y = 0; y < raster.Height(); ++y) {
    const TColor* in = raster.ScanLine(y);
    uchar* out = image.scanLine(y);
    for (int x = 0; x < raster.Width(); ++x, out += 4) {
      // Red sits in the lowest byte, so the pixel 0x00112233 is stored as 33 22 11 FF. RGBX8888
      // fixes this byte order on any machine.
      out[0] = static_cast<uchar>(in[x] & 0xFF);
      out[1] = static_cast<uchar>((in[x] >> 8) & 0xFF);
      out[2] = static_cast<uchar>((in[x] >> 16) & 0xFF);
      out[3] = 0xFF;
    }
  }
  return image;
}

}  // namespace

// An empty canvas is enough to measure text. A text height of 16, for example, gives 2 * (16 + 4)
// + 1 = 41 pixels.
int MinPlotHeight() {
  const TCanvas canvas(0, 0);
  return 2 * (canvas.TextHeight("0") + 4) + 1;
}

void WritePlot(Block& bValues, const PlotSettings& s, const Output& file) {
  TImage image(s.iWidth, s.iHeight);
  bValues.Draw(&image, s.dYMin, s.dYMax, s.iDivX, s.iDivY);
  const QImage picture = ToQImage(*image.Picture());
  if (picture.isNull())
    throw FileError("cannot write " + file.Target() + ": not enough memory for the plot");
  // The format is given by name because a pending file's temporary name ends in ".tmp", which says
  // nothing about PNG.
  QImageWriter writer(QFile::decodeName(file.TempPath().c_str()), "png");
  if (!writer.write(picture))
    throw FileError("cannot write " + file.Target() + ": " + writer.errorString().toStdString());
}

}  // namespace cli
