// Everything the window traces and shapes a picture by, as one value. The
// undo commands swap whole values of it and trace again, so a setting that
// joins the trace (a curve, the strokes of a mask) joins this value and its
// equality, and is undone and redone with the rest without a command of its
// own.
#pragma once

#include <QString>

#include "core/Run.h"

namespace window {

struct TTraceSettings {
  core::Request request;  // the options with the threshold, and the shaping
  QString threshold;      // the threshold as typed when it was traced
};

bool operator==(const TTraceSettings& a, const TTraceSettings& b);

// The setting that differs, as the Edit menu names the change ("Region",
// "Pen", ...); "Settings" when several do.
QString ChangeName(const TTraceSettings& before, const TTraceSettings& after);

}  // namespace window
