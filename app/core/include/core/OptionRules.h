// How the choices of the command line and of the window become the options of
// a trace, as pure functions, so that both front ends follow the same rules.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/TraceOptions.h"

namespace core {

// Auto on: the plot area and the pen found in the picture where none was
// given, the stroke's centre, the empty columns at both ends dropped. Off:
// nothing found, nothing dropped, the edge as it was.
trace::TraceOptions WithAuto(trace::TraceOptions options, bool bOn);
// The edge given, with or without Auto.
trace::TraceOptions WithEdge(trace::TraceOptions options, trace::Edge edge);
// A region given replaces the one found; the whole picture again drops both.
trace::TraceOptions WithRegion(trace::TraceOptions options, const trace::Rect& region);
trace::TraceOptions WithWholePicture(trace::TraceOptions options);
// A pen given replaces the one found; the dark pixels again drop both.
trace::TraceOptions WithPen(trace::TraceOptions options, std::uint32_t colour);
trace::TraceOptions WithDarkPixels(trace::TraceOptions options);
// Auto, a region, the whole picture, a pen and the dark pixels each leave
// the curves of the curve finder (the edge keeps them): the trace follows
// the options again.

// The curves ticked (indices of the curve finder's), the first traced.
trace::TraceOptions WithCurves(trace::TraceOptions options, std::vector<std::size_t> curves);
// A mask painted; one that masks nothing is none.
trace::TraceOptions WithMask(trace::TraceOptions options, std::shared_ptr<const trace::Mask> mask);

// The sheet's corners given, found (a crooked scan too), or neither.
trace::TraceOptions WithSheet(trace::TraceOptions options, const trace::Corners& corners);
trace::TraceOptions WithSheetAuto(trace::TraceOptions options);
trace::TraceOptions WithoutSheet(trace::TraceOptions options);

// The command line's options: what was given beside --auto stays, and an
// --edge given wins over the centre that --auto takes. --auto also finds the
// sheet (core/Sheet.h) where no corners were given, and takes a mostly
// transparent picture's opaque parts for the ink.
trace::TraceOptions FromCommandLine(trace::TraceOptions given, bool bAuto,
                                    std::optional<trace::Edge> edge);

}  // namespace core
