// trace(curve=...): a curve of those the curve finder finds in a picture,
// chosen and traced as `imgenv trace --curve` traces it (the picture prepared
// first as the options ask: a mask, a sheet), shaped as the request asks.
#pragma once

#include <string>

#include "TraceCurves.h"
#include "core/PictureRows.h"
#include "core/Run.h"

namespace pyimgenv {

// Throws as core::Run does, and std::invalid_argument with the command
// line's message (naming what was found) when no curve fits the choice.
core::Result RunCurve(const std::string& picture, const core::Request& request, const cli::CurveChoice& choice);
core::Result RunCurve(trace::PictureRows& rows, const core::Request& request, const cli::CurveChoice& choice);

}  // namespace pyimgenv
