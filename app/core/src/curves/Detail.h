// What FindCurves keeps for tracing the curves it found.
#pragma once

#include <vector>

#include "core/Curves.h"
#include "curves/Candidates.h"
#include "curves/Ink.h"
#include "curves/Palette.h"
#include "curves/Straight.h"

namespace curves {

struct Found::Detail {
  int scale = 1;
  Raster raster;                      // kept when scale is 1: the picture itself
  Ink ink;
  std::vector<Pen> pens;
  trace::Rect plot;                   // raster pixels
  std::vector<Line> lines;            // frame, axes, grid
  std::vector<Candidate> candidates;  // found.curves, then found.weak
};

}  // namespace curves
