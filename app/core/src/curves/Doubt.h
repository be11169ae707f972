// Signs that a trace is not the curve, though its candidate was found as
// one: a trace across a small part of the plot area; a trace that wobbles from column to column (dots, dashes or noise
// followed instead of a stroke), the more so with another candidate nearly
// as likely; a pen that stands out little from the paper (noise, a tint);
// a pen faint beside the picture's other ink (a fill or tint under a curve
// the finder missed).
#pragma once

#include <string>

#include "curves/Detail.h"

namespace curves {

// The warning a trace of candidate index deserves, wobbling by wobble
// (Wobble) as seen; empty when there is no sign of doubt.
std::string Doubt(const trace::TraceResult& r, const Found::Detail& d, std::size_t index, double wobble);

// The mean size of the trace's second differences, in rows: near 0 along a
// drawn stroke at any scale, a pixel or more where it hops between specks.
double Wobble(const blk::Block& trace);

}  // namespace curves
