// Where a tick label's tick is: the tick mark between the label and the
// axis, a grid line meeting the axis there, or a tick drawn inward from it.
#pragma once

#include <optional>

#include "Components.h"
#include "Grey.h"

namespace axes {

// The x of the tick of an x label (label: its box; plot: the plot's box);
// nullopt when none of them is found.
std::optional<double> XTickAt(const Grey& g, const Box& label, const Box& plot);
// The y of the tick of a y label (label: its box without a raised exponent).
std::optional<double> YTickAt(const Grey& g, const Box& label, const Box& plot);

}  // namespace axes
