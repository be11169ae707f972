#include "core/Run.h"

#include <algorithm>
#include <cassert>

#include "core/Curves.h"
#include "core/Envelope.h"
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
  result.bNothing = std::all_of(v, v + result.trace.GetSize(), [](double d) { return d == 0.0; });
  if (!result.bNothing) result.warnings = trace::CheckTrace(result.trace, height);
  return result;
}

template <class Source>
Result RunOn(Source& source, const Request& request) {
  Result result{blk::Block(), Trace(source, request.options)};
  const trace::TraceResult& t = result.traced;
  Shape(result.envelope, t.trace, t.iOrigin, request.options, request.shaping);
  if (!t.bNothing) Calibrate(result.envelope, t, request.calibration);
  return result;
}

}  // namespace

trace::TraceResult Trace(const std::string& picture, const trace::TraceOptions& options) {
  if (options.bCurves) return curves::TraceLikeliest(picture);
  if (!options.IsPlain()) return trace::TraceWithOptions(picture, options);
  pic::RowReader rows(picture);
  return Plain(rows, rows.Width(), rows.Height(), options.dThreshold);
}

trace::TraceResult Trace(const pic::TBitmap& bitmap, const trace::TraceOptions& options) {
  if (options.bCurves) return curves::TraceLikeliest(bitmap);
  if (!options.IsPlain()) return trace::TraceWithOptions(bitmap, options);
  return Plain(bitmap, bitmap.Width(), bitmap.Height(), options.dThreshold);
}

trace::TraceResult Trace(trace::PictureRows& rows, const trace::TraceOptions& options) {
  if (options.bCurves) return curves::TraceLikeliest(rows);
  if (!options.IsPlain()) return trace::TraceWithOptions(rows, options);
  return Plain(rows, rows.Width(), rows.Height(), options.dThreshold);
}

bool Shape(blk::Block& bEnvelope, const blk::Block& bTrace, int iOrigin, const trace::TraceOptions& options,
           const Shaping& shaping) {
  if (!ShapeEnvelope(bEnvelope, bTrace, shaping.dRange, shaping.bDecibel)) return false;
  if (options.MovesOrigin()) bEnvelope.Origin() = iOrigin;
  return true;
}

void Calibrate(blk::Block& bEnvelope, const trace::TraceResult& traced, const Calibration& calibration) {
  const blk::Block& heights = traced.trace;
  if (const auto& y = calibration.y) {
    // Heights count from the region's bottom edge, rows from the top.
    const double bottom = traced.region.y + traced.region.height;
    bEnvelope.SetSize(heights.GetSize());
    for (int i = 0; i < heights.GetSize(); ++i) bEnvelope[i] = y->ValueAt(bottom - heights[i]);
  }
  if (const auto& x = calibration.x) {
    assert(!x->bLog);
    bEnvelope.Origin() = x->ValueAt(traced.iOrigin);
    bEnvelope.Step() = x->ValueAt(traced.iOrigin + 1) - bEnvelope.Origin();
  }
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
