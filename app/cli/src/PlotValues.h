// The values of an envelope file as the plot hands them to Draw. A file of
// many more values than the plot has pixel columns is streamed once and
// summed up column by column into a few values per column, arranged so that
// Draw paints exactly what it paints for the whole file; smaller files are
// read whole.
#pragma once

#include "io/EnvelopeFile.h"
#include "block/Block.h"

namespace cli {

struct PlotValues {
  blk::Block values;              // for Draw at the plot's width
  bool bAllFinite = true;    // no NaN, no infinity in the file
  bool bFirstFinite = true;  // the file's first value is finite
  bool bAnyFinite = false;
  double dMin = 0.0;  // the extremes of the finite values
  double dMax = 0.0;
};

// The values of file (at least two) for a plot iWidth pixels wide. When the
// file holds values that are not finite, infinities come out as NaN, which
// Draw leaves out of lines, columns and the scale alike.
PlotValues ReadPlotValues(const io::EnvelopeReader& file, int iWidth);

}  // namespace cli
