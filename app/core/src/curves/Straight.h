// Long straight lines across the picture, pen by pen: frames, axes, grid and
// ruled lines. A row (column) band is a line of a pen when that pen's stroke
// pixels cover much of the picture's width (height) within a pixel of it.
// Their pixels are taken out of the pen's strokes except where a stroke of
// the same pen crosses them; the lines that meet at the ends of others make
// the frame or the axes, whose inside is the plot area.
#pragma once

#include <vector>

#include "core/Curves.h"
#include "curves/Labels.h"

namespace curves {

// Pixels taken out of the strokes as a line's.
inline constexpr std::int8_t kOnLine = -2;

struct Line {
  bool bHorizontal = true;
  int pen = 0;
  int first = 0;  // its first row (column)
  int last = 0;
  int from = 0;   // the first column (row) it covers
  int to = 0;
};

struct Frame {
  trace::Rect plot;  // in raster pixels
  int nFrame = 0;    // box sides
  int nAxes = 0;     // axis lines of an L
  int nGrid = 0;     // lines repeated at even spacing
  int nLines = 0;    // the other lines
};

// Finds the lines and takes their pixels out of labels.
std::vector<Line> FindLines(Labels& labels, int nPens);

// The frame or axes among the lines, and the counts.
Frame FindFrame(const std::vector<Line>& lines, int width, int height);

}  // namespace curves
