// Internal to the exports: the breakpoints that the settings ask for, with the
// levels to write and the curve between them.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "export/Export.h"

namespace exports {

struct Selection {
  std::vector<std::size_t> at;  // indices of the values kept, the first and the last
  std::vector<double> levels;   // the level written for each
  bool bExponential = false;    // segments straight in the logarithm of the level
  // The breakpoints (positions in at) where the note is held and from where
  // it loops, as the settings ask.
  std::optional<std::size_t> releaseNode, loopNode;
};

// Checks what the error unit and the scale need of the values (none
// negative and one above 0 for decibels) and selects, with exponential
// segments for power ratios and amplitudes where the target draws curves.
// Throws imgenv::Error.
Selection SelectBreakpoints(const Series& s, const ExportSettings& settings, bool bCurvedTarget);
// Whether the style's target draws exponential segments: Csound's expseg,
// SuperCollider's \exp.
bool DrawsCurves(Style eStyle);

}  // namespace exports
