// One picture through the program's pipeline (core::Run) as `imgenv trace`
// takes it, up to the envelope it would save: traced, shaped, its time axis
// set. Runs without the interpreter's lock; throws Failure with the command
// line's messages, naming the picture as shown.
#pragma once

#include <string>

#include "Arguments.h"
#include "Envelope.h"
#include "core/PictureRows.h"

namespace pyimgenv {

// A picture file; messages about the file at path name it as shown.
Envelope TraceFile(const std::string& path, const std::string& shown, const TraceSettings& s);
// Rows the caller holds.
Envelope TraceRows(trace::PictureRows& rows, const std::string& shown, const TraceSettings& s);

}  // namespace pyimgenv
