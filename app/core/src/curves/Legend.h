// Legend entries: a short level stroke, or a single marker, alone in its
// pen's colour, with text just to its right (letters reach above and below
// it, the next dash of a dashed curve does not). Their pixels are set aside so
// that no curve is joined to its swatch.
#pragma once

#include "curves/Components.h"
#include "curves/Ink.h"

namespace curves {

// Pixels set aside as a legend's.
inline constexpr std::int8_t kLegend = -3;

// Sets the swatches' pixels aside; returns how many there are.
int SetLegendAside(Labels& labels, const Pieces& pieces, const Ink& ink);

}  // namespace curves
