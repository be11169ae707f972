#include "PlotFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Format.h"
#include "PlotValues.h"
#include "PngFile.h"
#include "raster/Image.h"

namespace cli {

namespace {

// The height of each label band, as Draw makes it.
int LabelHeight() {
  const raster::TCanvas canvas(0, 0);
  return canvas.TextHeight("0") + 4;
}

}  // namespace

int MinPlotHeight() { return 2 * LabelHeight() + 1; }

const char* ScaleProblem(double dBottom, double dTop, int iHeight) {
  if (dTop == dBottom) return nullptr;  // one level: a line mid-height
  // Draw's scale for data across zero is symmetric about it.
  if (dTop * dBottom < 0) dTop = std::max(std::fabs(dTop), std::fabs(dBottom)), dBottom = -dTop;
  // Draw's factor from values to rows is a float.
  const double dFactor = (iHeight - 2.0 * LabelHeight()) / (dTop - dBottom);
  if (!(dFactor <= std::numeric_limits<float>::max())) return "too close together";
  if (!(dFactor >= std::numeric_limits<float>::min())) return "too far apart";
  return nullptr;
}

void WritePlot(blk::Block& bValues, const PlotSettings& s, const io::Output& file) {
  raster::TImage image(s.iWidth, s.iHeight);
  bValues.Draw(&image, s.dYMin, s.dYMax, s.iDivX, s.iDivY);
  WritePng(*image.Picture(), file);
}

void WritePlotOf(const io::EnvelopeReader& envelope, PlotSettings s, const io::Output& file) {
  const bool bScaleGiven = s.dYMin != s.dYMax;  // --scale
  PlotValues v = ReadPlotValues(envelope, s.iWidth);
  if (!v.bAnyFinite)
    throw imgenv::Error(imgenv::ErrorKind::kUnusable, envelope.Path(),
                        "holds no finite value: nothing to plot");
  if (!v.bFirstFinite && !bScaleGiven) {
    // Draw's scale starts from the first value: a NaN there would leave it
    // without one.
    double dBottom = v.dMin, dTop = v.dMax;
    if (dTop * dBottom < 0) {
      dTop = std::max(std::fabs(dTop), std::fabs(dBottom));
      dBottom = -dTop;
    }
    if (dTop == dBottom) dTop += 1, dBottom -= 1;  // one level: a line mid-height
    s.dYMin = dBottom;
    s.dYMax = dTop;
  }
  if (const char* problem = bScaleGiven ? nullptr : ScaleProblem(v.dMin, v.dMax, s.iHeight))
    throw imgenv::Error(imgenv::ErrorKind::kUnusable, envelope.Path(),
                        "holds values from " + Shortest(v.dMin) + " to " + Shortest(v.dMax) +
                            ", " + problem + " for the plot's scale");
  WritePlot(v.values, s, file);
}

}  // namespace cli
