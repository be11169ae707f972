// Tracing with options: the region, the coverage rule, the runs of each
// column, the run and the edge that give its height, trimmed ends.
#include "app/TraceOptions.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "app/Colour.h"
#include "app/trace/Background.h"
#include "app/trace/Coverage.h"
#include "app/trace/Lines.h"
#include "app/trace/Ridge.h"
#include "app/trace/Runs.h"

namespace trace {

namespace {

// What the picture itself says, worked out only when an automatic choice
// needs it.
struct Scene {
  // The order of the two members matters: they are initialised as declared, and FindLines reads
  // paper, so paper has to be built first.
  Background paper;
  Lines lines;
  explicit Scene(const platform::TBitmap& bitmap)
      : paper(bitmap), lines(FindLines(bitmap, paper)) {}
};

// A region the caller gives wins over the automatic plot area, which is used only when a scene is
// passed. With neither, the region is the whole picture.
Rect RegionOf(const TraceOptions& o, const platform::TBitmap& bitmap, const Scene* scene) {
  const int width = bitmap.Width(), height = bitmap.Height();
  if (o.region) {
    const Rect& r = *o.region;
    if (r.width <= 0 || r.height <= 0)
      throw std::invalid_argument("the region " + std::to_string(r.width) + "x" +
                                  std::to_string(r.height) + " is empty");
    // The far edges are tested by subtraction because r.x + r.width could overflow an int. In a
    // picture 100 wide a region 30 wide may start at x = 70 at most.
    if (r.x < 0 || r.y < 0 || r.x > width - r.width || r.y > height - r.height)
      throw std::invalid_argument("the region " + std::to_string(r.x) + "," + std::to_string(r.y) +
                                  "," + std::to_string(r.width) + "," + std::to_string(r.height) +
                                  " reaches beyond the picture of " + std::to_string(width) + "x" +
                                  std::to_string(height));
    return r;
  }
  if (scene) return PlotArea(scene->lines, width, height);
  return {0, 0, width, height};
}

// The result is a picture row, counted down from the top; the caller turns it into a height above
// the region's bottom. The return after the switch serves a value outside the three edges.
double HeightOf(const Run& run, Edge edge) {
  switch (edge) {
    case Edge::kTop: return run.first;
    case Edge::kBottom: return run.last;
    case Edge::kCentre: return run.centre;
  }
  return run.first;
}

// The runs of every column of the region, row by row; with bFirstOnly the
// scan stops when every column has its first run.
ColumnRuns Scan(const platform::TBitmap& bitmap, const Rect& r, Coverage& coverage,
                bool bFirstOnly) {
  ColumnRuns runs(r.width, bFirstOnly);
  std::vector<float> row(static_cast<std::size_t>(r.width));
  for (int y = r.y; y < r.y + r.height && !runs.Done(); ++y) {
    // The scan line is advanced by r.x, so index 0 of the buffer is the region's left column,
    // while y stays a row of the whole picture. The buffer is overwritten on each row, after Add
    // has taken it in.
    coverage.Row(bitmap.ScanLine(y) + r.x, y, r.x, r.width, row.data());
    runs.Add(row.data(), y);
  }
  // Reached both after the last row and after an early stop, so the runs are finished before they
  // are handed out.
  runs.Finish();
  return runs;
}

}  // namespace

TraceOptions TraceOptions::Auto() {
  TraceOptions o;
  o.bRegionAuto = true;
  o.bPenAuto = true;
  o.edge = Edge::kCentre;
  o.bTrim = true;
  return o;
}

// The thresholds take no part: options that differ from the defaults only in dThreshold or
// dPenTolerance still count as plain.
bool TraceOptions::IsPlain() const {
  return !region && !bRegionAuto && !pen && !bPenAuto && edge == Edge::kTop && !bTrim;
}

TraceResult TraceWithOptions(const platform::TBitmap& bitmap, const TraceOptions& o) {
  TraceResult result;
  std::unique_ptr<Scene> scene;
  // One scene serves both automatic choices. The pen branch below dereferences it unchecked, which
  // holds only because bPenAuto is part of this condition.
  if (o.bRegionAuto || o.bPenAuto) scene = std::make_unique<Scene>(bitmap);
  // With only the pen automatic a scene exists but is withheld here, so that the region is not
  // narrowed to the plot area unasked.
  result.region = RegionOf(o, bitmap, o.bRegionAuto ? scene.get() : nullptr);
  result.edge = o.edge;
  const Rect& r = result.region;

  std::unique_ptr<Coverage> coverage;
  // A second, non-owning pointer to the object that coverage owns, kept for its At. It stays null
  // unless a pen was found.
  const BlendCoverage* blend = nullptr;
  if (o.bPenAuto) {
    result.pen = FindPen(bitmap, r, scene->paper, scene->lines);
    if (result.pen) {
      const colour::Lab paper = colour::ToLab(
          static_cast<std::uint32_t>(std::lround(scene->paper.Typical().r)) |
          static_cast<std::uint32_t>(std::lround(scene->paper.Typical().g)) << 8 |
          static_cast<std::uint32_t>(std::lround(scene->paper.Typical().b)) << 16);
      // Half way from the pen to the paper: what --pen needs to do the same.
      result.dPenTolerance = std::clamp(
          0.5 * colour::DeltaE76(colour::ToLab(*result.pen), paper), 1.0, kMaxPenTolerance);
      auto b = std::make_unique<BlendCoverage>(*result.pen, scene->paper, scene->lines);
      blend = b.get();
      coverage = std::move(b);
    }
  } else if (o.pen) {
    result.pen = o.pen;
    result.dPenTolerance = o.dPenTolerance;
    coverage = std::make_unique<PenCoverage>(*o.pen, o.dPenTolerance);
  } else {
    coverage = std::make_unique<DarkCoverage>(o.dThreshold);
  }

  // A found pen: the curve is followed through whatever else is drawn.
  const bool bFollow = o.bPenAuto;
  // For each column the index of its chosen run, or -1 for none. When no pen is found, coverage
  // stays null, the scan is skipped and every entry remains -1, which gives bNothing below.
  std::vector<int> chosen(static_cast<std::size_t>(r.width), -1);
  if (coverage) {
    // Following the curve needs all runs of a column to choose among; otherwise the first run is
    // taken and the scan may stop early.
    const ColumnRuns runs = Scan(bitmap, r, *coverage, !bFollow);
    if (bFollow) chosen = FollowCurve(runs);
    else
      for (int x = 0; x < r.width; ++x)
        if (!runs.Column(x).empty()) chosen[static_cast<std::size_t>(x)] = 0;
    result.trace.SetSize(r.width);
    const int bottom = r.y + r.height;
    // The pen found, a wide stroke's centre line is known.
    std::vector<double> centres;
    if (blend && o.edge == Edge::kCentre)
      centres = StrokeCentres(runs, chosen, r.x, [&](int x, int y) {
        return blend->At(bitmap.Pixel(x, y), x, y) >= 0.5f;
      });
    for (int x = 0; x < r.width; ++x) {
      const int k = chosen[static_cast<std::size_t>(x)];
      if (k < 0) continue;
      const Run& run = runs.Column(x)[static_cast<std::size_t>(k)];
      // Rows count down and heights count up from the region's lower edge. With r.y = 10 and
      // r.height = 100, bottom is 110: row 30 gives 80, and the top row gives the full 100.
      result.trace[x] = bottom - (centres.empty() ? HeightOf(run, o.edge) : centres[static_cast<std::size_t>(x)]);
    }
  } else {
    result.trace.SetSize(r.width);
  }

  // The ends are found from chosen, not from the trace's values. If no column has a run, first
  // climbs to r.width and passes last, so first > last means an empty trace.
  int first = 0, last = r.width - 1;
  while (first <= last && chosen[static_cast<std::size_t>(first)] < 0) ++first;
  while (last >= first && chosen[static_cast<std::size_t>(last)] < 0) --last;
  result.bNothing = first > last;
  result.iOrigin = r.x;
  if (o.bTrim) {
    Block kept;
    const int n = result.bNothing ? 0 : last - first + 1;
    kept.SetSize(n);
    if (n > 0) kept.CopyRange(result.trace, first, last, 0);
    result.trace = kept;
    // The origin moves with the cut so that trace[0] keeps its picture column: for r.x = 20 and
    // runs in columns 5 to 90, 86 values are kept and the origin is 25.
    result.iOrigin = r.x + (result.bNothing ? 0 : first);
  }
  // Gaps are filled only after trimming; filled earlier, the empty ends would be carried into the
  // kept part.
  result.trace.FillGaps();
  if (!result.bNothing) result.warnings = CheckTrace(result.trace, r.height);
  return result;
}

}  // namespace trace
