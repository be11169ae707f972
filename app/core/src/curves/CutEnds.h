// The ends of a thick stroke cut across a steep stretch (a dash's ends, two
// dashes' ends sharing columns, the curve's own ends): a column there holds
// only the part of the stroke that the cut leaves, whose middle lies off
// the centre line. Such a column's run is much shorter than a run a column
// or two away, where the stroke runs whole; those columns are cleared, to
// be filled along the curve from the whole stroke either side.
#pragma once

#include <vector>

namespace curves {

// lengths[i]: the rows of column i's run, 0 where it has none; values[i]:
// its height, 0 where it has none (the same columns). The longest run near
// a column is never cleared.
void ClearCutEnds(const std::vector<int>& lengths, std::vector<double>& values);

}  // namespace curves
