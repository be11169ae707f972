// The keyword arguments of the module's functions as the command line's
// options, checked by the command line's own rules with its messages. A name
// is the option's without its dashes, - written _ (pen_tolerance for
// --pen-tolerance); a value is the option's text (a number as Python writes
// it, a region (x, y, w, h) as X,Y,W,H), a switch True or False, None the
// option not given.
#pragma once

#include <cstdint>
#include <optional>

#include <pybind11/pybind11.h>

#include "TraceCurves.h"
#include "core/Run.h"
#include "export/Choice.h"

namespace pyimgenv {

// What trace() and trace_many() take: the trace, its shaping and the time
// axis (--duration, --points).
struct TraceSettings {
  core::Request request;
  exports::ExportChoice time;
  // curve=, or auto=True alone with branch=: the curve finder's curve traced
  // as --curve traces it.
  std::optional<cli::CurveChoice> curve;
};

// trace_many()'s own: -j/--jobs and --memory (0: the command line's default).
struct PoolSettings {
  int nJobs = 0;
  std::uint64_t nMemory = 0;
};

// Each throws Failure: kType for a name the function does not take or a
// switch that is no bool, kUsage with the command line's message for a value
// it refuses. szFunction names the function in the first.
TraceSettings TraceSettingsOf(const char* szFunction, const pybind11::kwargs& kwargs);
PoolSettings PoolSettingsOf(pybind11::handle jobs, pybind11::handle memory);
// export(): --format, the time axis and the formats' settings.
exports::ExportChoice ExportChoiceOf(pybind11::handle format, const pybind11::kwargs& kwargs);

}  // namespace pyimgenv
