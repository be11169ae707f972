// Tracing with options: a region of the picture, a pen colour, which edge of
// the stroke gives a column's height, trimmed ends, and all of these chosen
// from the picture itself. The plain options give the plain trace (TraceCurve).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "block/Block.h"
#include "core/PictureRows.h"
#include "picture/Picture.h"

namespace trace {

// A rectangle of pixels, top-left origin.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

// The four corners of a sheet in the picture, in picture pixels (pixel
// centres at whole numbers): top-left, top-right, bottom-right, bottom-left,
// x then y of each.
struct Corners {
  std::array<double, 8> xy{};

  friend bool operator==(const Corners&, const Corners&) = default;
};

// Which pixel of the first run of curve pixels in a column gives its height.
enum class Edge { kTop, kCentre, kBottom };

class Mask;

// The largest pen tolerance: the CIE76 distance from black to white is 100.
inline constexpr double kMaxPenTolerance = 100.0;

struct TraceOptions {
  double dThreshold = 0.5;         // without a pen: dark below this luminance
  std::optional<Rect> region;      // none: the whole picture
  bool bRegionAuto = false;        // the plot area, found in the picture
  std::optional<std::uint32_t> pen;  // 0x00BBGGRR; none: the darkness test
  bool bPenAuto = false;           // the colour of the stroke across the plot
  double dPenTolerance = 20.0;     // CIE76 distance in Lab, 0 .. 100
  Edge edge = Edge::kTop;
  bool bTrim = false;              // drop the empty columns at both ends
  bool bCurves = false;            // the likeliest curve the curve finder finds (core/Curves.h)
  // The curve finder's curves by index (curve N of imgenv curves is N - 1),
  // as trace --curve traces each: the first traced, all exported together.
  std::vector<std::size_t> curves;
  std::shared_ptr<const Mask> mask;  // pixels taken for paper by any trace (core/Mask.h); none: all count
  std::optional<Corners> sheet;    // the sheet's corners, flattened before the trace
  bool bSheetAuto = false;         // a sheet or a crooked scan found, flattened
  bool bOpacityInk = false;        // a mostly transparent picture: its opaque parts the ink

  // --auto: region and pen from the picture, the stroke's centre, trimmed.
  static TraceOptions Auto();
  // The trace as TraceCurve makes it: no option changes it (a mask changes
  // the pixels it reads, not the way it reads them).
  bool IsPlain() const;
  // The picture is flattened, or read for its opacity, before the trace
  // (core/Sheet.h).
  bool PreparesPicture() const { return sheet.has_value() || bSheetAuto || bOpacityInk; }
  // The picture's origin column goes into the header only when columns are
  // cut off (a region, trimmed ends, a curve of the curve finder).
  // A curve of the curve finder is trimmed to its columns.
  bool MovesOrigin() const { return region.has_value() || bRegionAuto || bTrim || !curves.empty(); }
};

// What a trace used and found.
struct TraceResult {
  blk::Block trace;                       // one value per traced column
  Rect region;                       // the rectangle traced
  std::optional<std::uint32_t> pen;  // the pen used; none: the darkness test
  double dPenTolerance = 0.0;
  Edge edge = Edge::kTop;
  int iOrigin = 0;                   // the picture column of value 0
  bool bNothing = false;             // no column has a curve pixel
  std::vector<std::string> warnings; // traces that may not be what was meant
  std::string prepared;              // how the picture was prepared (core/Sheet.h); empty: as it is
};

// Traces bitmap with the options. Throws std::invalid_argument when a region
// does not lie inside the picture, imgenv::Error when a mask is not of its size. A picture without any curve pixel gives
// bNothing (and an empty trace when trimmed).
TraceResult TraceWithOptions(const pic::TBitmap& bitmap, const TraceOptions& options);
// The same straight from a picture file, row by row (twice when something is
// chosen from the picture), without a decoded copy of the whole picture.
// Throws imgenv::Error as RowReader does.
TraceResult TraceWithOptions(const std::string& picture, const TraceOptions& options);
// The same on the rows the caller holds.
TraceResult TraceWithOptions(PictureRows& rows, const TraceOptions& options);

// The warnings of a finished trace of a picture height high: a trace along the
// top row, or along one straight row, in nearly every column.
std::vector<std::string> CheckTrace(const blk::Block& bTrace, int height);

// The hint of a trace that found nothing, e.g. "no pixel darker than 0.5:
// nothing to trace; try --threshold or --auto".
std::string NothingToTrace(const TraceOptions& options);

// One line of what was used, e.g. "region 0,0,640,480, pen #1f77b4
// (tolerance 20), edge centre, origin 12".
std::string Describe(const TraceResult& result);

// "top", "centre", "bottom".
const char* EdgeName(Edge edge);

}  // namespace trace
