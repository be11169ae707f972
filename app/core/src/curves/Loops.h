// Loops: two chains of one pen over the same columns, one above the other
// all along and meeting at both ends (a hysteresis curve, a closed loop),
// are one curve with an upper and a lower branch.
#pragma once

#include <vector>

#include "curves/Candidates.h"

namespace curves {

// Joins the loops among the candidates (most likely first): the upper
// branch stays, with the lower as its own, and the lower leaves the list.
void JoinLoops(std::vector<Candidate>& candidates);

}  // namespace curves
