/*
 * Joins the stages of a plot: WritePlotOf reads the values and settles the scale, then WritePlot
 * draws them into an image in memory and encodes it as PNG.
 */
#include "PlotFile.h"

#include <algorithm>
#include <cmath>

#include "PlotValues.h"
#include "PngFile.h"
#include "raster/Image.h"

namespace cli {

// Two label bands, each the text height plus 4, and one row between them: a text height of 13
// gives 2 * (13 + 4) + 1 = 35.
int MinPlotHeight() {
  const raster::TCanvas canvas(0, 0);
  return 2 * (canvas.TextHeight("0") + 4) + 1;
}

void WritePlot(blk::Block& bValues, const PlotSettings& s, const io::Output& file) {
  raster::TImage image(s.iWidth, s.iHeight);
  bValues.Draw(&image, s.dYMin, s.dYMax, s.iDivX, s.iDivY);
  WritePng(*image.Picture(), file);
}

void WritePlotOf(const io::EnvelopeReader& envelope, PlotSettings s, const io::Output& file) {
  PlotValues v = ReadPlotValues(envelope, s.iWidth);
  if (!v.bAnyFinite)
    throw imgenv::Error(imgenv::ErrorKind::kUnusable, envelope.Path(),
                        "holds no finite value: nothing to plot");
  if (!v.bFirstFinite && s.dYMin == s.dYMax) {
    // Draw's scale starts from the first value: a NaN there would leave it
    // without one.
    double dBottom = v.dMin, dTop = v.dMax;
    // Opposite signs give a negative product: -2 and 5 become -5 and 5.
    if (dTop * dBottom < 0) {
      dTop = std::max(std::fabs(dTop), std::fabs(dBottom));
      dBottom = -dTop;
    }
    if (dTop == dBottom) dTop += 1, dBottom -= 1;  // one level: a line mid-height
    s.dYMin = dBottom;
    s.dYMax = dTop;
  }
  WritePlot(v.values, s, file);
}

}  // namespace cli
