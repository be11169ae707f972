/*
 * Finds the curves in a picture, traces the chosen one and shapes it into a result. Both RunCurve
 * overloads take one of three routes: the picture prepared first, else a mask laid over its rows,
 * else the picture as it comes. Each route passes through Traced and then Shaped, which changes
 * its own copy of the request and leaves the caller's alone.
 */
#include "TraceCurve.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/Curves.h"
#include "core/Mask.h"
#include "core/Sheet.h"

namespace pyimgenv {

namespace {

// The chosen curve of picture (a file, a bitmap or rows), with the command
// line's warnings in its order: several curves, the trace's own, uncertain.
template <class Picture>
trace::TraceResult Traced(Picture& picture, const cli::CurveChoice& choice) {
  const curves::Found found = curves::FindCurves(picture);
  // Thrown before any choice is made; TracePicture.cpp turns it into a kPicture failure with the
  // picture's shown name in front.
  if (found.curves.empty()) throw std::invalid_argument(curves::NoCurve(found));
  // Only the first chosen index is traced, and the same index picks the uncertainty warning below.
  const std::size_t index = cli::Chosen(found, choice).front();
  trace::TraceResult traced = curves::TraceFound(picture, found, index, choice.branch);
  std::vector<std::string> warnings;
  if (const std::string several = curves::SeveralCurves(found); choice.bAuto && !several.empty())
    warnings.push_back(several);
  // Moving leaves emptied-out strings in traced.warnings until the assignment below replaces the
  // list.
  for (std::string& w : traced.warnings) warnings.push_back(std::move(w));
  if (const std::string uncertain = curves::Uncertain(found, index); !uncertain.empty())
    warnings.push_back(uncertain);
  traced.warnings = std::move(warnings);
  return traced;
}

// Shaped as the command line shapes a found curve: its own columns, so the
// origin moves; the picture already prepared.
core::Result Shaped(trace::TraceResult traced, core::Request request) {
  request.options.bTrim = true;
  request.options = sheet::Unprepared(request.options);
  core::Result result;
  result.traced = std::move(traced);
  // Shape reads the trace from result, so it must have been moved there first.
  core::Shape(result.envelope, result.traced, request);
  return result;
}

}  // namespace

core::Result RunCurve(const std::string& picture, const core::Request& request, const cli::CurveChoice& choice) {
  const trace::TraceOptions& options = request.options;
  if (options.PreparesPicture()) {
    sheet::PreparedPicture prepared(picture, options);
    trace::TraceResult traced =
        prepared.Whole() ? Traced(*prepared.Whole(), choice) : Traced(prepared.Rows(), choice);
    traced.prepared = prepared.How();
    return Shaped(std::move(traced), request);
  }
  // Reached only when no preparation is asked for; otherwise PreparedPicture gets the same
  // options, mask included.
  if (options.mask) {
    trace::MaskedRows rows(picture, *options.mask);
    trace::TraceResult traced = Traced(rows, choice);
    rows.Finish();
    return Shaped(std::move(traced), request);
  }
  return Shaped(Traced(picture, choice), request);
}

core::Result RunCurve(trace::PictureRows& rows, const core::Request& request, const cli::CurveChoice& choice) {
  const trace::TraceOptions& options = request.options;
  if (options.PreparesPicture()) {
    pic::TBitmap bitmap = trace::WholePicture(rows);
    const std::string how = sheet::Prepare(bitmap, options);
    // Through the const reference Traced deduces a const bitmap, so finding and tracing get the
    // prepared pixels read-only.
    const pic::TBitmap& prepared = bitmap;
    trace::TraceResult traced = Traced(prepared, choice);
    traced.prepared = how;
    return Shaped(std::move(traced), request);
  }
  if (options.mask) {
    trace::MaskedRows masked(rows, *options.mask);
    return Shaped(Traced(masked, choice), request);
  }
  return Shaped(Traced(rows, choice), request);
}

}  // namespace pyimgenv
