/*
 * Takes a picture, given as a file, a bitmap or a caller's rows, through tracing and on to the
 * shaped envelope. Each Run passes its source to RunOn, which calls the matching Trace and then
 * Shape. Trace deals with sheet preparation first and the mask second, each ending in another
 * Trace call on the new picture; only then does it pick a chosen curve, the likeliest curve, a
 * trace with options or the plain one. Shape applies the calibration, if there is one, before the
 * envelope is made.
 */
#include "core/Run.h"

#include <algorithm>
#include <cassert>

#include "core/Curves.h"
#include "core/Envelope.h"
#include "core/Mask.h"
#include "core/Sheet.h"
#include "core/Trace.h"

namespace core {

namespace {

// The plain trace as TraceWithOptions describes its traces.
template <class Source>
trace::TraceResult Plain(Source& source, int width, int height, double dThreshold) {
  trace::TraceResult result;
  TraceCurve(result.trace, source, dThreshold);
  result.region = {0, 0, width, height};
  const double* v = result.trace.Data();
  // A trace without columns counts as nothing too, as all_of holds for an empty range. The check
  // is skipped then, since it would report a row of zeros as a straight line.
  result.bNothing = std::all_of(v, v + result.trace.GetSize(), [](double d) { return d == 0.0; });
  if (!result.bNothing) result.warnings = trace::CheckTrace(result.trace, height);
  return result;
}

// The options without their mask, for the rows it was applied to.
trace::TraceOptions Unmasked(trace::TraceOptions options) {
  options.mask.reset();
  return options;
}

template <class Source>
Result RunOn(Source& source, const Request& request) {
  Result result{blk::Block(), Trace(source, request.options)};
  Shape(result.envelope, result.traced, request);
  return result;
}

// The trace of a picture the sheet stage has prepared, which says how.
trace::TraceResult TracePrepared(const pic::TBitmap& bitmap, const std::string& how,
                                 const trace::TraceOptions& options) {
  // The options passed on must no longer ask for preparation, or Trace would come back here
  // without end.
  trace::TraceResult result = Trace(bitmap, sheet::Unprepared(options));
  result.prepared = how;
  return result;
}

}  // namespace

trace::TraceResult Trace(const std::string& picture, const trace::TraceOptions& options) {
  if (options.PreparesPicture()) {
    sheet::PreparedPicture prepared(picture, options);
    if (const pic::TBitmap* bitmap = prepared.Whole()) return TracePrepared(*bitmap, prepared.How(), options);
    return Trace(prepared.Rows(), sheet::Unprepared(options));
  }
  if (options.mask) {
    trace::MaskedRows masked(picture, *options.mask);
    // The mask is taken out of the options because the rows already carry it; left in, it would be
    // applied again at every call and the calls would not end.
    trace::TraceResult result = Trace(masked, Unmasked(options));
    // Tracing can stop above the last row once every column is settled, so the file's reader is
    // finished by a call of its own.
    masked.Finish();
    return result;
  }
  // The order of these tests is the precedence: a chosen curve wins over the likeliest one, and
  // both win over the remaining options. Only the first chosen curve is traced.
  if (!options.curves.empty()) return curves::TraceChosen(picture, options.curves.front());
  if (options.bCurves) return curves::TraceLikeliest(picture);
  if (!options.IsPlain()) return trace::TraceWithOptions(picture, options);
  pic::RowReader rows(picture);
  return Plain(rows, rows.Width(), rows.Height(), options.dThreshold);
}

trace::TraceResult Trace(const pic::TBitmap& bitmap, const trace::TraceOptions& options) {
  if (options.PreparesPicture()) {
    // Prepare changes the bitmap it is given, so it gets a copy and the caller's stays as it was.
    pic::TBitmap prepared = bitmap;
    const std::string how = sheet::Prepare(prepared, options);
    return TracePrepared(prepared, how, options);
  }
  if (options.mask) {
    trace::MaskedRows masked(bitmap, *options.mask);
    return Trace(masked, Unmasked(options));
  }
  if (!options.curves.empty()) return curves::TraceChosen(bitmap, options.curves.front());
  if (options.bCurves) return curves::TraceLikeliest(bitmap);
  if (!options.IsPlain()) return trace::TraceWithOptions(bitmap, options);
  return Plain(bitmap, bitmap.Width(), bitmap.Height(), options.dThreshold);
}

trace::TraceResult Trace(trace::PictureRows& rows, const trace::TraceOptions& options) {
  if (options.PreparesPicture()) {
    // Preparation needs the whole bitmap, so the rows are all read into memory here; the other
    // paths take them one by one.
    pic::TBitmap bitmap = trace::WholePicture(rows);
    const std::string how = sheet::Prepare(bitmap, options);
    return TracePrepared(bitmap, how, options);
  }
  if (options.mask) {
    trace::MaskedRows masked(rows, *options.mask);
    return Trace(masked, Unmasked(options));
  }
  if (!options.curves.empty()) return curves::TraceChosen(rows, options.curves.front());
  if (options.bCurves) return curves::TraceLikeliest(rows);
  if (!options.IsPlain()) return trace::TraceWithOptions(rows, options);
  return Plain(rows, rows.Width(), rows.Height(), options.dThreshold);
}

bool Shape(blk::Block& bEnvelope, const blk::Block& bTrace, int iOrigin, const trace::TraceOptions& options,
           const Shaping& shaping) {
  if (!ShapeEnvelope(bEnvelope, bTrace, shaping.dRange, shaping.bDecibel)) return false;
  // The origin is the picture column of the first sample: a region at x = 100 with 5 columns
  // trimmed gives 105. Options that do not move it leave the origin ShapeEnvelope set.
  if (options.MovesOrigin()) bEnvelope.Origin() = iOrigin;
  return true;
}

// With a y axis the values have units of their own, so decibels also need a range that was given.
// A range of 60 with bDecibel set gives decibels without a y axis, but with one only if
// bRangeGiven is set.
bool InDecibels(const Shaping& shaping, const Calibration& calibration) {
  return shaping.bDecibel && shaping.dRange != 0.0 && (!calibration.y || shaping.bRangeGiven);
}

bool Shape(blk::Block& bEnvelope, const trace::TraceResult& traced, const Request& request) {
  const Calibration& c = request.calibration;
  if (!c.x && !c.y) return Shape(bEnvelope, traced.trace, traced.iOrigin, request.options, request.shaping);
  // The axis values overwrite a copy, so the trace in the result keeps its heights in pixels.
  blk::Block values(traced.trace);
  if (c.y) {
    // Heights count up from the traced region's bottom edge, rows down from
    // the picture's top.
    const double dBottom = double(traced.region.y) + double(traced.region.height);
    // For a region at y = 20 of height 100 the bottom is 120, so a height of 30 is looked up at
    // row 90.
    for (int k = 0; k < values.GetSize(); ++k) values[k] = c.y->ValueAt(dBottom - values[k]);
  }
  if (!ShapeEnvelope(bEnvelope, values, request.shaping.dRange, InDecibels(request.shaping, c))) return false;
  if (c.x) {
    assert(!c.x->bLog && "an origin and a step make a linear time axis");
    bEnvelope.Origin() = c.x->ValueAt(traced.iOrigin);
    // The value per pixel column: 0 at pixel 100 and 10 at pixel 600 give 10 / 500 = 0.02. The two
    // pixels must differ.
    bEnvelope.Step() = (c.x->dValue2 - c.x->dValue1) / (c.x->dPixel2 - c.x->dPixel1);
  } else if (request.options.MovesOrigin()) {
    bEnvelope.Origin() = traced.iOrigin;
  }
  return true;
}

std::string WhyNothing(const trace::TraceResult& traced, const trace::TraceOptions& options) {
  // The curve finder says what it found in the trace's one warning.
  if (options.bCurves && traced.bNothing && !traced.warnings.empty()) return traced.warnings.front();
  return trace::NothingToTrace(options);
}

Result Run(const std::string& picture, const Request& request) { return RunOn(picture, request); }

Result Run(const pic::TBitmap& bitmap, const Request& request) { return RunOn(bitmap, request); }

Result Run(trace::PictureRows& rows, const Request& request) { return RunOn(rows, request); }

}  // namespace core
