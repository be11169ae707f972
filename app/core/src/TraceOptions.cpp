// Tracing with options: the region, the coverage rule, the runs of each
// column, the run and the edge that give its height, trimmed ends.
#include "core/TraceOptions.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "core/Colour.h"
#include "core/Mask.h"
#include "trace/Background.h"
#include "trace/BandScan.h"
#include "trace/Coverage.h"
#include "trace/FirstRuns.h"
#include "trace/Lines.h"
#include "trace/Ridge.h"
#include "trace/RowStore.h"
#include "trace/Rows.h"
#include "trace/Runs.h"
#include "trace/Samples.h"

namespace trace {

namespace {

// The rows of the first pass, kept for the second when they are plain
// enough to keep in little room (a drawing on clean paper); else read again.
class KeptRows final : public Rows {
public:
  KeptRows(Rows& rows, std::unique_ptr<RowStore> store)
      : m_rows(rows), m_store(std::move(store)), m_row(static_cast<std::size_t>(rows.Width())) {}
  int Width() const override { return m_rows.Width(); }
  int Height() const override { return m_rows.Height(); }
  const std::uint32_t* Next() override {
    m_store->Row(m_y++, m_row.data());
    return m_row.data();
  }
  void Rewind() override { m_y = 0; }

private:
  Rows& m_rows;
  std::unique_ptr<RowStore> m_store;
  std::vector<std::uint32_t> m_row;
  int m_y = 0;
};

// What the picture itself says, worked out only when an automatic choice
// needs it, from one pass over its rows.
struct Scene {
  std::unique_ptr<RowStore> store;  // before the samples that fill it
  Samples samples;
  Background paper;
  Lines lines;
  explicit Scene(Rows& rows)
      : samples(Sample(rows, store)), paper(samples), lines(FindLines(samples, paper)) {}

  static Samples Sample(Rows& rows, std::unique_ptr<RowStore>& store) {
    const int width = rows.Width(), height = rows.Height();
    Samples samples(width, height);
    // A quarter of the decoded picture's size at most.
    store = std::make_unique<RowStore>(width, height,
                                       static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 4);
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* row = rows.Next();
      samples.Add(row, y);
      store->Add(row);
    }
    // The second pass reads the kept rows, or the picture again.
    if (!store->Complete()) {
      store.reset();
      rows.Rewind();
    }
    return samples;
  }
};

Rect RegionOf(const TraceOptions& o, int width, int height, const Scene* scene) {
  if (o.region) {
    const Rect& r = *o.region;
    if (r.width <= 0 || r.height <= 0)
      throw std::invalid_argument("the region " + std::to_string(r.width) + "x" +
                                  std::to_string(r.height) + " is empty");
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
ColumnRuns Scan(Rows& rows, const Rect& r, Coverage& coverage, bool bFirstOnly) {
  ColumnRuns runs(r.width, bFirstOnly);
  std::vector<float> row(static_cast<std::size_t>(r.width));
  std::vector<std::uint8_t> quiet(static_cast<std::size_t>(r.width / ColumnRuns::kSegment + 1));
  for (int y = 0; y < r.y; ++y) rows.Next();
  for (int y = r.y; y < r.y + r.height && !runs.Done(); ++y) {
    coverage.Row(rows.Next() + r.x, y, r.x, r.width, row.data(), quiet.data());
    runs.Add(row.data(), quiet.data(), y);
  }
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

bool TraceOptions::IsPlain() const {
  return !region && !bRegionAuto && !pen && !bPenAuto && edge == Edge::kTop && !bTrim && !PreparesPicture();
}

namespace {

// The pen's colour as --pen-tolerance needs it to do the same: half way from
// the pen to the paper.
double ToleranceOf(std::uint32_t pen, const Background& paper) {
  const Rgb t = paper.Typical();
  auto channel = [](float v) { return static_cast<std::uint32_t>(std::lround(v)); };
  const colour::Lab lab = colour::ToLab(channel(t.r) | channel(t.g) << 8 | channel(t.b) << 16);
  return std::clamp(0.5 * colour::DeltaE76(colour::ToLab(pen), lab), 1.0, kMaxPenTolerance);
}

// The coverage rule of the options, the pen it uses in result; none when no
// pen was found on the paper.
std::unique_ptr<Coverage> CoverageOf(const TraceOptions& o, const Scene* scene, TraceResult& result) {
  if (o.bPenAuto) {
    result.pen = FindPen(scene->samples, result.region, scene->paper, scene->lines);
    if (!result.pen) return nullptr;
    result.dPenTolerance = ToleranceOf(*result.pen, scene->paper);
    return std::make_unique<BlendCoverage>(*result.pen, scene->paper, scene->lines);
  }
  if (o.pen) {
    result.pen = o.pen;
    result.dPenTolerance = o.dPenTolerance;
    return std::make_unique<PenCoverage>(*o.pen, o.dPenTolerance);
  }
  return std::make_unique<DarkCoverage>(o.dThreshold);
}

// The height of every column from the runs chosen in it (chosen[x] < 0:
// none, 0 stays).
void Heights(const ColumnRuns& runs, const std::vector<int>& chosen, const TraceOptions& o,
             TraceResult& result) {
  const Rect& r = result.region;
  const int bottom = r.y + r.height;
  // The pen found, a wide stroke's centre line is known.
  const std::vector<double> centres =
      o.bPenAuto && o.edge == Edge::kCentre ? StrokeCentres(runs, chosen) : std::vector<double>{};
  for (int x = 0; x < r.width; ++x) {
    const int k = chosen[static_cast<std::size_t>(x)];
    if (k < 0) continue;
    const Run& run = runs.Column(x)[static_cast<std::size_t>(k)];
    result.trace[x] =
        bottom - (centres.empty() ? HeightOf(run, o.edge) : centres[static_cast<std::size_t>(x)]);
  }
}

// Where the first and the last column with a curve lie; bNothing when none
// has one. With bTrim the columns outside them are dropped.
void Ends(const std::vector<int>& chosen, bool bTrim, TraceResult& result) {
  const int width = result.region.width;
  int first = 0, last = width - 1;
  while (first <= last && chosen[static_cast<std::size_t>(first)] < 0) ++first;
  while (last >= first && chosen[static_cast<std::size_t>(last)] < 0) --last;
  result.bNothing = first > last;
  result.iOrigin = result.region.x;
  if (!bTrim) return;
  blk::Block kept;
  const int n = result.bNothing ? 0 : last - first + 1;
  kept.SetSize(n);
  // Value by value: CopyRange checks the range against the kept Block, which a
  // single column past the first does not fit.
  for (int i = 0; i < n; ++i) kept[i] = result.trace[first + i];
  result.trace = kept;
  result.iOrigin += result.bNothing ? 0 : first;
}

// The first run of every column of the region by a test that gives each
// pixel all or nothing, straight from the decoder's rows; the run chosen in
// each column that has one, its height in result.
template <class Hit>
std::vector<int> FirstRunsOf(Rows& rows, const TraceOptions& o, const Hit& hit, TraceResult& result) {
  const Rect& r = result.region;
  FirstRuns runs(r.x, r.width, o.edge != Edge::kTop);
  for (int y = 0; y < r.y; ++y) rows.NextPixels();
  for (int y = r.y; y < r.y + r.height && !runs.Done(); ++y) runs.Add(rows.NextPixels(), y, hit);
  std::vector<int> chosen(static_cast<std::size_t>(r.width), -1);
  const int bottom = r.y + r.height;
  for (int x = 0; x < r.width; ++x) {
    if (runs.First(x) < 0) continue;
    chosen[static_cast<std::size_t>(x)] = 0;
    // A run of whole pixels: its coverage-weighted centre lies half way.
    const double centre = 0.5 * (runs.First(x) + runs.Last(x));
    result.trace[x] = bottom - (o.edge == Edge::kTop      ? runs.First(x)
                                : o.edge == Edge::kBottom ? runs.Last(x)
                                                          : centre);
  }
  return chosen;
}

// The trace when nothing is chosen from the picture: the darkness test or
// the pen given, the first run of each column.
std::vector<int> FirstRunTrace(Rows& rows, const TraceOptions& o, TraceResult& result) {
  if (!o.pen) return FirstRunsOf(rows, o, DarkHit(o.dThreshold), result);
  result.pen = o.pen;
  result.dPenTolerance = o.dPenTolerance;
  PenTest test(*o.pen, o.dPenTolerance);
  return FirstRunsOf(rows, o, PenHit(test), result);
}

TraceResult Trace(Rows& rows, const TraceOptions& o) {
  TraceResult result;
  std::unique_ptr<Scene> scene;
  if (o.bRegionAuto || o.bPenAuto) scene = std::make_unique<Scene>(rows);
  result.region = RegionOf(o, rows.Width(), rows.Height(), o.bRegionAuto ? scene.get() : nullptr);
  result.edge = o.edge;
  result.trace.SetSize(result.region.width);

  std::vector<int> chosen(static_cast<std::size_t>(result.region.width), -1);
  if (!scene) {
    chosen = FirstRunTrace(rows, o, result);
  } else if (const std::unique_ptr<Coverage> coverage = CoverageOf(o, scene.get(), result)) {
    const Rect& r = result.region;
    const RowStore* store = scene->store.get();
    const int nThreads = RunningTrace::Threads(static_cast<std::uint64_t>(r.width) * static_cast<std::uint64_t>(r.height));
    std::unique_ptr<Rows> kept;
    if (store) kept = std::make_unique<KeptRows>(rows, std::move(scene->store));
    // A found pen: the curve is followed through whatever else is drawn.
    const ColumnRuns runs = store && o.bPenAuto && coverage->Shareable() && nThreads > 1
                                ? ScanBands(*store, r, *coverage, nThreads)
                                : Scan(kept ? *kept : rows, r, *coverage, !o.bPenAuto);
    if (o.bPenAuto) chosen = FollowCurve(runs);
    else
      for (int x = 0; x < result.region.width; ++x)
        if (!runs.Column(x).empty()) chosen[static_cast<std::size_t>(x)] = 0;
    Heights(runs, chosen, o, result);
  }
  Ends(chosen, o.bTrim, result);
  result.trace.FillGaps();
  if (!result.bNothing) result.warnings = CheckTrace(result.trace, result.region.height);
  return result;
}

}  // namespace

namespace {

// The options without their mask, for the rows it was applied to.
TraceOptions Unmasked(TraceOptions options) {
  options.mask.reset();
  return options;
}

}  // namespace

TraceResult TraceWithOptions(const pic::TBitmap& bitmap, const TraceOptions& options) {
  const RunningTrace running;
  if (options.mask) {
    MaskedRows masked(bitmap, *options.mask);
    CallerRows rows(masked);
    return Trace(rows, Unmasked(options));
  }
  BitmapRows rows(bitmap);
  return Trace(rows, options);
}

TraceResult TraceWithOptions(const std::string& picture, const TraceOptions& options) {
  const RunningTrace running;
  if (options.mask) {
    MaskedRows masked(picture, *options.mask);
    CallerRows rows(masked);
    TraceResult result = Trace(rows, Unmasked(options));
    masked.Finish();
    return result;
  }
  FileRows rows(picture);
  TraceResult result = Trace(rows, options);
  rows.Finish();
  return result;
}

TraceResult TraceWithOptions(PictureRows& rows, const TraceOptions& options) {
  if (options.mask) {
    MaskedRows masked(rows, *options.mask);
    return TraceWithOptions(masked, Unmasked(options));
  }
  CallerRows caller(rows);
  return Trace(caller, options);
}

}  // namespace trace
