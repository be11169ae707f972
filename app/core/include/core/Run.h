// The one way from a picture to its envelope, for the command line and the
// window alike: the plain trace or the trace with options, the trace's checks,
// the shaping, and the envelope's origin.
#pragma once

#include <string>

#include "block/Block.h"
#include "core/Calibration.h"
#include "core/TraceOptions.h"
#include "picture/Picture.h"

namespace core {

// How the envelope is shaped from the trace.
struct Shaping {
  bool bDecibel = true;  // map onto decibels and convert to power ratios
  double dRange = 60.0;  // the decibel range; 0 keeps the heights in pixels
};

struct Request {
  trace::TraceOptions options;  // the threshold, region, pen, edge, trim
  Shaping shaping;
  // The chart's axes: with a y axis the envelope's values are its values at
  // the traced rows, with an x axis its origin and step its values at the
  // traced columns.
  Calibration calibration;
};

struct Result {
  blk::Block envelope;             // shaped; empty when the trace is
  trace::TraceResult traced;  // its trace as traced, what it used, its warnings
};

// The picture traced with the options: the plain trace (TraceCurve) when
// they change nothing, else TraceWithOptions; its warnings checked either
// way. A picture file is read row by row. Throws imgenv::Error, and
// std::invalid_argument for a region that does not lie inside the picture.
trace::TraceResult Trace(const std::string& picture, const trace::TraceOptions& options);
trace::TraceResult Trace(const pic::TBitmap& bitmap, const trace::TraceOptions& options);
trace::TraceResult Trace(trace::PictureRows& rows, const trace::TraceOptions& options);

// The envelope of bTrace, traced with options: shaped, its origin iOrigin
// (the picture column of value 0) when columns were cut off (a region,
// trimmed ends). False, leaving bEnvelope as it was, when bTrace is empty.
// Throws blk::FloatingPointError when a power lies beyond the double range.
bool Shape(blk::Block& bEnvelope, const blk::Block& bTrace, int iOrigin, const trace::TraceOptions& options,
           const Shaping& shaping);

// The envelope of traced, shaped, given the calibration's values: each
// height's picture row through the y axis, the origin and step through the
// x axis (which must be linear). Leaves an uncalibrated axis as it is.
void Calibrate(blk::Block& bEnvelope, const trace::TraceResult& traced, const Calibration& calibration);

// Why a trace found nothing (traced.bNothing), for the user: what the curve
// finder found, or the options' hint (trace::NothingToTrace).
std::string WhyNothing(const trace::TraceResult& traced, const trace::TraceOptions& options);

// Both at once.
Result Run(const std::string& picture, const Request& request);
Result Run(const pic::TBitmap& bitmap, const Request& request);
Result Run(trace::PictureRows& rows, const Request& request);

}  // namespace core
