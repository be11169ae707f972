// The curves of a picture as objects: strokes grouped by colour and joined
// along their direction across gaps (dashes, markers, pen lifts, crossings),
// each described and given a confidence; what is not a curve (frame, axes,
// grid lines, legend entries, text) counted as set aside. A curve is what is
// long in x, not straight and one value per column; the edge of a filled
// area is one too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/PictureRows.h"
#include "core/TraceOptions.h"
#include "picture/Picture.h"

namespace curves {

// Below this confidence nothing is taken for a curve.
inline constexpr double kConfidenceFloor = 0.5;

struct Curve {
  std::uint32_t colour = 0;  // 0x00BBGGRR, of the stroke's core
  int first = 0;             // the picture columns it spans
  int last = 0;
  double confidence = 0.0;   // 0 .. 1
  bool bFill = false;        // the top edge of a filled area
  double stroke = 0.0;       // its width in pixels
  bool bLoop = false;        // a loop: an upper and a lower branch
};

// The branch of a loop to trace; a curve that is no loop has one branch,
// traced whichever is asked for.
enum class Branch { kUpper, kLower };

// What was found that is not a curve.
struct SetAside {
  int frame = 0;   // sides of a box around the plot
  int axes = 0;    // axis lines without a box
  int grid = 0;    // grid and ruling lines
  int legend = 0;  // legend swatches
  int text = 0;    // text and specks
  int fills = 0;   // fills under a curve that is found itself
  int lines = 0;   // other straight lines
};

// Everything found, the most likely curve first.
struct Found {
  int width = 0;   // the picture's
  int height = 0;
  trace::Rect plot;  // the plot area: inside the frame or axes, else the picture
  std::vector<Curve> curves;  // at or above the floor, most likely first
  std::vector<Curve> weak;    // below the floor, most likely first
  SetAside aside;
  // Opaque: what tracing a curve needs.
  struct Detail;
  std::shared_ptr<const Detail> detail;
};

// Finds the curves of a picture. Throws imgenv::Error as the
// reader does.
Found FindCurves(const pic::TBitmap& bitmap);
Found FindCurves(const std::string& picture);
Found FindCurves(trace::PictureRows& rows);

// Traces curve index (of found.curves, else of found.weak past them) at the
// picture's full resolution, in the plot area: heights from its bottom
// edge, the stroke's centre (a fill's top edge), trimmed to the curve's
// columns, gaps interpolated; of a loop, the branch asked for.
trace::TraceResult TraceFound(const pic::TBitmap& bitmap, const Found& found, std::size_t index,
                              Branch branch = Branch::kUpper);
trace::TraceResult TraceFound(const std::string& picture, const Found& found, std::size_t index,
                              Branch branch = Branch::kUpper);
trace::TraceResult TraceFound(trace::PictureRows& rows, const Found& found, std::size_t index,
                              Branch branch = Branch::kUpper);

// --auto: curve 1 traced, with a warning when several curves are about
// equally likely (SeveralCurves) or curve 1 is uncertain; bNothing, with
// NoCurve as its one warning, when no curve reaches the floor.
trace::TraceResult TraceLikeliest(const pic::TBitmap& bitmap);
trace::TraceResult TraceLikeliest(const std::string& picture);
trace::TraceResult TraceLikeliest(trace::PictureRows& rows);

// Curve index of those the picture holds, found and traced as TraceFound
// does, with a warning when it is uncertain. Throws std::invalid_argument
// ("curve 3 asked for, 2 curves found; see imgenv curves") past the last.
trace::TraceResult TraceChosen(const pic::TBitmap& bitmap, std::size_t index);
trace::TraceResult TraceChosen(const std::string& picture, std::size_t index);
trace::TraceResult TraceChosen(trace::PictureRows& rows, std::size_t index);

// "3 curves found; traced curve 1 (#1f77b4); choose one with --curve N or
// --curve all" when a second curve is about as likely as the first; empty
// otherwise.
std::string SeveralCurves(const Found& found);
// "curve 2 is uncertain (confidence 0.45); see imgenv curves" below 0.8;
// empty otherwise.
std::string Uncertain(const Found& found, std::size_t index);

// One line per curve, most likely first, e.g. "1  #1f77b4 blue  columns
// 40-610  confidence 0.92" ("fill" after the colour for a fill's edge,
// "loop" for a loop).
std::vector<std::string> ListCurves(const Found& found);

// Why nothing was taken for a curve, naming what was found, e.g. "no curve
// reaches the confidence floor 0.5 (best: #ff0000, 0.12); set aside: frame 4".
std::string NoCurve(const Found& found);

// One line of the set-aside counts, e.g. "set aside: frame 4, grid 12,
// legend 3, text 20" ("set aside: nothing" when none).
std::string DescribeSetAside(const SetAside& aside);

}  // namespace curves
