// Markers only (a scatter): blobs of one pen and about one size that stand
// apart from each other (letters stand close together in words) and spread
// across the plot are one curve, their centres joined in x order. The path
// finder alone leaves them: a gap between markers costs more than a marker
// gains.
#pragma once

#include <vector>

#include "core/TraceOptions.h"
#include "curves/Chains.h"

namespace curves {

// The markers of each pen that has them within the plot area (raster
// pixels), each as a chain with bMarkers set: a run for every column of
// every marker.
std::vector<Chain> FindMarkers(const Labels& labels, const Pieces& pieces, const trace::Rect& plot);

// Of the markers and the paths through a pen's runs, one: the markers are
// dropped where a path of their pen reaches across most of them (it joined
// them itself: dashes, markers on a line), else the paths that are mostly
// on them (the few markers the path finder joined).
void MarkersOrPaths(std::vector<Chain>& chains);

}  // namespace curves
