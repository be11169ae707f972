// Tracing straight from a picture file's rows: no decoded copy of the whole
// picture, and no row read below the deepest column's first dark pixel.
#include "ColumnScan.h"
#include "core/Trace.h"

void TraceCurve(blk::Block& bTrace, pic::RowReader& rows, double dThreshold) {
  const int width = rows.Width(), height = rows.Height();
  bTrace.SetSize(width);
  trace::ColumnScan scan(bTrace, width, height, dThreshold);
  for (int y = 0; y < height && !scan.Done(); ++y) scan.Scan(rows.NextPixels(), y);
  rows.Finish();  // damage below the deepest column refuses the picture all the same
  bTrace.FillGaps();
}

void TraceCurve(blk::Block& bTrace, trace::PictureRows& rows, double dThreshold) {
  const int width = rows.Width(), height = rows.Height();
  bTrace.SetSize(width);
  trace::ColumnScan scan(bTrace, width, height, dThreshold);
  for (int y = 0; y < height && !scan.Done(); ++y) scan.Scan(rows.NextPixels(), y);
  bTrace.FillGaps();
}
