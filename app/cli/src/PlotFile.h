// Plots as the command line writes them: values drawn as the window draws
// them, saved as a PNG picture.
#pragma once

#include "io/EnvelopeFile.h"
#include "io/Output.h"
#include "block/Block.h"

namespace cli {

struct PlotSettings {
  int iWidth = 571;    // pixels, 1 .. kMaxPlotSide
  int iHeight = 293;   // pixels, MinPlotHeight() .. kMaxPlotSide
  double dYMin = 0.0;  // values at the bottom and the top of the plot area;
  double dYMax = 0.0;  // equal: the scale is taken from the data
  int iDivX = 0;       // grid divisions across and down, 0 .. kMaxGridDivisions;
  int iDivY = 0;       // 0 and 0: no grid
};

inline constexpr int kMaxPlotSide = 16384;
inline constexpr int kMaxGridDivisions = 1000;

// The smallest height that leaves a plot area between the two label bands.
int MinPlotHeight();

// Draws bValues (at least two elements) with the settings and writes the
// picture as PNG into file. Throws imgenv::Error naming the file's target.
void WritePlot(blk::Block& bValues, const PlotSettings& s, const io::Output& file);

// The same for the values of an envelope file (at least two), read once
// and never all held at a time. Values that are not finite are left out;
// when the first one is not, the scale is set from the finite ones (made
// symmetric about zero as Draw makes it). Throws imgenv::Error when the file
// cannot be read or holds no finite value.
void WritePlotOf(const io::EnvelopeReader& envelope, PlotSettings s, const io::Output& file);

}  // namespace cli
