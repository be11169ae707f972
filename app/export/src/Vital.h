// Internal to Encode: the envelope as the shape of a Vital LFO.
#pragma once

#include "export/Export.h"

namespace exports {

// The most points a Vital LFO shape holds.
constexpr int kMostVitalPoints = 100;

// A .vitallfo file: {"name":"imgenv","num_points":N,"points":[x0,y0,...],
// "powers":[p0,...],"smooth":false}, x from 0 to 1 over the envelope and y
// 1 at the bottom, 0 at the top; the breakpoints within the error where they
// are 100 or fewer, else the 100 with the error as low as found. Power
// ratios and amplitudes are levels (amplitudes of the largest) with
// exponential segments, each segment's power the curve ln(b / a); linear
// values run from their smallest (the bottom) to their largest, straight.
// Throws imgenv::Error.
void WriteVitalLfo(const Series& s, const ExportSettings& settings, ByteSink& sink);

}  // namespace exports
