// Long straight lines across the picture: frames, axes, grid lines, ruled and
// graph paper. A row (column) lies on a horizontal (vertical) line when ink
// covers half of the picture's width (height) within two pixels of it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/TraceOptions.h"
#include "trace/Background.h"

namespace trace {

// A colour differs from the paper when its sRGB distance from it exceeds this.
inline constexpr float kInkContrast = 40.0f;

// Consecutive rows (columns) on one line.
struct Band {
  int first = 0;      // the first row (column) of the band
  int last = 0;       // its last
  float strength = 0; // the mean contrast of its ink with the paper
  int from = 0;       // where the line starts across (a column, a row)
  int to = 0;         // where it ends
};

struct Lines {
  std::vector<Band> horizontal;     // top to bottom
  std::vector<Band> vertical;       // left to right
  std::vector<std::uint8_t> onRow;  // 1 for rows on a horizontal line
  std::vector<std::uint8_t> onColumn;
  float inkContrast = 0;  // of the darkest strokes off the lines (curve, text)
  Rect inside;            // the picture inside its borders
};

Lines FindLines(const Samples& samples, const Background& paper);

// The inside of a frame or of a pair of axes, else the whole picture: the
// outermost strong lines (nearly as strong as the darkest strokes off the
// lines: grid and ruling are fainter) that meet a strong line across; and
// inside the borders: rows and columns at the picture's edges that are
// mostly of another colour than the paper (the table around a photographed
// sheet, a scanner's dark margin, the deep end of a lid's shadow).
Rect PlotArea(const Lines& lines, int width, int height);

}  // namespace trace
