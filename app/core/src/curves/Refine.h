// A found curve traced at the picture's full resolution: down each column,
// within a band around the curve's path in the raster, the runs of pixels
// that are blends of its pen with the paper, more its pen's than any other
// pen's; the run on the path gives the column's height, at the stroke's
// centre line (trace::StrokeCentres), or at a fill's top edge.
#pragma once

#include "core/TraceOptions.h"
#include "curves/Detail.h"
#include "curves/Rows.h"

namespace curves {

// wobble: that of the trace as seen (Wobble), before a thick stroke's cut
// ends are mended: the sign of a trace hopping between specks, which the
// mending would smooth away.
trace::TraceResult Refine(Rows& rows, const Found::Detail& detail, const Candidate& candidate, double& wobble);

}  // namespace curves
