// Gaps inside a traced curve (between dashes, across crossings and pen
// lifts) filled along the curve: a cubic through both ends with the slopes
// the curve has there, so that a gap at a peak keeps its peak where a
// straight line would cut it off. Values of 0 are gaps; those before the
// first and after the last value stay. Filled values stay within lowest ..
// highest (a cubic may swing beyond the picture).
#pragma once

#include <vector>

namespace curves {

void FillAlongCurve(std::vector<double>& values, double lowest, double highest);

// Values of 0 before the first and after the last continued straight along
// the slope the curve has there, within lowest .. highest.
void ExtendAlongCurve(std::vector<double>& values, double lowest, double highest);

// Markers alone: each run of values (a marker) becomes its mean at its
// middle, and the markers are joined by straight lines.
void JoinMarkers(std::vector<double>& values);

}  // namespace curves
