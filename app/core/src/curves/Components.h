// The connected pieces (eight neighbours) of each pen's stroke pixels.
#pragma once

#include <vector>

#include "curves/Labels.h"

namespace curves {

struct Component {
  int pen = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounding box, inclusive
  int nPixels = 0;
  int Width() const { return x1 - x0 + 1; }
  int Height() const { return y1 - y0 + 1; }
};

struct Pieces {
  std::vector<int> of;  // per pixel: its component, -1 for none
  std::vector<Component> components;
};

Pieces FindComponents(const Labels& labels);

}  // namespace curves
