// The plot's box: the rows and columns of its outermost long lines (axis
// lines, a frame, grid lines, the edges of a tinted plot area). Its bottom
// edge is the x axis, its left edge the y axis; the tick labels lie beyond.
#pragma once

#include <optional>

#include "Components.h"
#include "Grey.h"

namespace axes {

// Nullopt when the picture has no long line each way.
std::optional<Box> FindPlotBox(const Grey& g);

}  // namespace axes
