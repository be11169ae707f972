// The chains described and weighed: how far they reach across the plot,
// how much of their span they cover, whether they are straight (a line the
// line finder left), text (many small pieces at jumping heights), a filled
// area (its top edge is the curve) or the echo of a stronger curve (a drop
// shadow, a fill under a line); the confidence from all of these.
#pragma once

#include <memory>
#include <vector>

#include "curves/Chains.h"

namespace curves {

enum class Kind { kCurve, kFill, kStraight, kText, kEcho, kFillUnder };

struct Candidate {
  Chain chain;
  Kind kind = Kind::kCurve;
  int first = 0, last = 0;  // raster columns
  double coverage = 0;      // of its span, columns with a run
  double stroke = 0;        // rows, where it runs flat
  bool bMarkers = false;     // markers alone: their centres, joined
  float faint = 1;           // 0.2 .. 1 for pens faint beside the strongest
  double confidence = 0;
  std::shared_ptr<const Candidate> lower;  // a loop's lower branch (this the upper)
};

// Describes and weighs the chains of a plot area (raster pixels); the
// candidates come most likely first.
// contrast: of each pen with the paper.
std::vector<Candidate> Weigh(std::vector<Chain> chains, const Pieces& pieces, const trace::Rect& plot,
                             const std::vector<float>& contrast);

// The row of a candidate's curve in its run: a fill's top, else the centre.
inline double RowOf(const Candidate& c, const Run& r) { return c.kind == Kind::kFill ? r.first : double{r.centre}; }

}  // namespace curves
