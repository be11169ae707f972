// The centre line of a wide stroke. Down a column, the run of a wide stroke
// reaches from its upper to its lower edge, and where the stroke turns or
// ends (a peak, a rounded end) the run's middle is not the stroke's centre:
// - at a peak (the run's top higher than its neighbours' within a stroke's
//   width) the centre lies half a stroke below the top, at a trough half a
//   stroke above the bottom;
// - elsewhere it is the ridge: the rows of the run farthest from the paper,
//   left, right, up and down.
#pragma once

#include <vector>

#include "trace/Runs.h"

namespace trace {

// The centre row of each column's chosen run (chosen[x] < 0: none, row
// unused); the runs know how far the curve reaches left and right.
std::vector<double> StrokeCentres(const ColumnRuns& runs, const std::vector<int>& chosen);

}  // namespace trace
