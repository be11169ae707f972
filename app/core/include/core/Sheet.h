// A picture made ready for the trace: a sheet photographed at an angle
// flattened from its four corners, a crooked scan turned straight from its
// ruled lines or axes with the scanner bed around it left out, and a picture
// that is mostly transparent read for its opacity (a light curve on nothing).
// The columns traced are then those of the flattened sheet.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/PictureRows.h"
#include "core/TraceOptions.h"
#include "picture/Picture.h"

namespace sheet {

// The corners of a sheet brighter than what lies around it (a table, a
// scanner bed), found from its four edges; an edge that runs beyond the
// picture is taken for the picture's own. None when no such sheet is found.
std::optional<trace::Corners> FindCorners(const pic::TBitmap& bitmap);

// The angle in degrees (positive: running down to the right) of the ruled
// lines, frame or axes of a picture scanned crooked, within 10 degrees; none
// when the picture has no straight lines confirming one or it lies straight.
std::optional<double> FindSkew(const pic::TBitmap& bitmap);

// The corners of bitmap turned by dDegrees about its centre: the sheet of a
// crooked scan.
trace::Corners Turned(const pic::TBitmap& bitmap, double dDegrees);

// The sheet within corners as a picture of its own, the perspective removed
// (bilinear samples), as wide as its longer of top and bottom edge and as
// high as its longer of left and right edge; what lies beyond the picture is
// white. Throws std::invalid_argument for corners that give no sheet (not a
// convex quadrilateral in their order, or far beyond the picture) or one too
// large to hold.
pic::TBitmap Flatten(const pic::TBitmap& bitmap, const trace::Corners& corners);

// "sheet X1,Y1,X2,Y2,X3,Y3,X4,Y4" (whole pixels, or tenths).
std::string Describe(const trace::Corners& corners);

// Prepares bitmap in place as the options ask (TraceOptions::PreparesPicture),
// the mask's pixels (options.mask) made paper first;
// returns what was done, empty when the picture stays as it is.
std::string Prepare(pic::TBitmap& bitmap, const trace::TraceOptions& options);
// The same for a picture file, read whole into bitmap; a mostly transparent
// picture is read for its opacity when the options ask (bOpacityInk).
// Throws imgenv::Error as the reader does.
std::string Prepare(const std::string& picture, const trace::TraceOptions& options, pic::TBitmap& bitmap);

// A picture file prepared as the options ask (TraceOptions::PreparesPicture),
// read once: held whole only when the sheet stage changes it (or its rows
// are too varied to keep); a picture the stage leaves as it is, as most
// are, is kept as its rows, in little room for a drawing on clean paper.
// The same as Prepare(picture, options, bitmap) gives, without the whole
// picture in memory nor a pass over it for the sheet stage alone. Throws
// imgenv::Error as the reader does.
class PreparedPicture {
public:
  PreparedPicture(const std::string& picture, const trace::TraceOptions& options);
  ~PreparedPicture();
  PreparedPicture(const PreparedPicture&) = delete;
  PreparedPicture& operator=(const PreparedPicture&) = delete;

  // What was done, empty when the picture stays as it is.
  const std::string& How() const { return m_how; }
  // The picture prepared, when it is held whole; else null, and Rows()
  // gives it (the mask's pixels made paper), from the top.
  const pic::TBitmap* Whole() const { return m_bWhole ? &m_bitmap : nullptr; }
  trace::PictureRows& Rows();

  class KeptRows;

private:
  std::string m_how;
  bool m_bWhole = false;
  pic::TBitmap m_bitmap;
  std::unique_ptr<KeptRows> m_rows;
};

// The options without the preparation (and the mask it applied), for the
// trace of a prepared picture.
trace::TraceOptions Unprepared(trace::TraceOptions options);

}  // namespace sheet
