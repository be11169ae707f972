// Curves as paths through the runs of a pen's stroke pixels down each
// column: one run per column, column after column, across gaps (dashes,
// markers, pen lifts, crossings with other strokes) along the curve's
// direction. The best path is taken, its runs used up, and the next one
// looked for, so that several curves of one pen are found one by one.
#pragma once

#include <vector>

#include "core/TraceOptions.h"
#include "curves/Components.h"

namespace curves {

struct Run {
  int x = 0;
  int first = 0;  // rows, inclusive
  int last = 0;
  float centre = 0;  // share-weighted
  int piece = -1;    // its component
};

struct Chain {
  int pen = 0;
  std::vector<Run> runs;  // one per column at most, left to right
  int nBridges = 0;       // gaps crossed
  int nBridged = 0;       // columns in them
  bool bMarkers = false;  // markers alone, joined in x order
};

// The chains of every pen within the plot area (raster pixels), the
// longest of each pen first; chains shorter than least columns are left.
std::vector<Chain> FindChains(const Labels& labels, const Pieces& pieces, const trace::Rect& plot, int least);

}  // namespace curves
