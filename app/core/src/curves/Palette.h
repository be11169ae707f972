// The colours the strokes are drawn in: the cores of the ink (pixels that
// stand out at least as much as their neighbours across the stroke)
// clustered in L*a*b*, and which of them a pixel is a blend of with the
// paper under it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/Colour.h"
#include "curves/Ink.h"

namespace curves {

struct Pen {
  Rgb core;          // the stroke's core colour
  colour::Lab lab;
  int nCores = 0;    // core pixels in its cluster
  float contrast = 0;  // of its cores with the paper, the median
};

// The pens, the commonest first; at most kMaxPens.
inline constexpr std::size_t kMaxPens = 16;
std::vector<Pen> FindPens(const Raster& raster, const Ink& ink);

// A pixel as a blend of paper and one pen: which pen, and its share of it.
struct Blend {
  int pen = -1;       // -1: none
  float share = 0.0f; // 0 .. 1
};

// The pen of which p is the likeliest blend with paper b: off the line from
// paper to pen as little as can be, its share as near 1 as can be.
Blend Assign(const Rgb& p, const Rgb& b, const std::vector<Pen>& pens, float threshold);
// The share of pen k in p over b; 0 when p is no such blend.
float ShareOf(const Rgb& p, const Rgb& b, const Pen& pen, float threshold);

}  // namespace curves
