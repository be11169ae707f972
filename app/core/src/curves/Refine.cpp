// Tracing a found curve at full resolution.
#include "curves/Refine.h"

#include <algorithm>
#include <cmath>

#include "curves/CutEnds.h"
#include "curves/Doubt.h"
#include "curves/Gaps.h"
#include "trace/Ridge.h"
#include "trace/Runs.h"

namespace curves {

namespace {

// Pens this many pixels wide and wider have their cut ends cleared.
constexpr double kThickPen = 3.0;

// The rows of a raster column's path (first, last), interpolated between
// the runs either side where the path has none.
struct Band {
  int first = 0;
  int last = -1;
};

std::vector<Band> PathBands(const Candidate& c) {
  const std::vector<Run>& runs = c.chain.runs;
  std::vector<Band> bands(static_cast<std::size_t>(c.last - c.first + 1));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& r = runs[i];
    const int top = c.kind == Kind::kFill ? r.first : r.first, bottom = c.kind == Kind::kFill ? r.first : r.last;
    bands[static_cast<std::size_t>(r.x - c.first)] = {top, bottom};
    if (i + 1 < runs.size() && runs[i + 1].x > r.x + 1) {
      const Run& q = runs[i + 1];
      const Band gap{std::min(top, c.kind == Kind::kFill ? q.first : q.first), std::max(bottom, c.kind == Kind::kFill ? q.first : q.last)};
      for (int x = r.x + 1; x < q.x; ++x) bands[static_cast<std::size_t>(x - c.first)] = gap;
    }
  }
  return bands;
}

// Markers on a line: short groups of columns whose runs are much taller
// than the stroke and stay about one row (a marker's disc; a steep stretch
// climbs as its runs do). Their columns are left to the gap filling, which
// follows the line through them.
void DropMarkers(const trace::ColumnRuns& runs, std::vector<int>& chosen, double stroke) {
  const int n = static_cast<int>(chosen.size());
  auto tall = [&](int i) {
    const int k = chosen[static_cast<std::size_t>(i)];
    if (k < 0) return false;
    const trace::Run& r = runs.Column(i)[static_cast<std::size_t>(k)];
    return r.last - r.first + 1 > 2 * stroke + 2;
  };
  for (int i = 0; i < n;) {
    if (!tall(i)) {
      ++i;
      continue;
    }
    int j = i;
    double lo = 1e9, hi = -1e9, highest = 0;
    for (; j < n && tall(j); ++j) {
      const trace::Run& r = runs.Column(j)[static_cast<std::size_t>(chosen[static_cast<std::size_t>(j)])];
      lo = std::min(lo, r.centre), hi = std::max(hi, r.centre);
      highest = std::max(highest, static_cast<double>(r.last - r.first + 1));
    }
    const bool bBlob = j - i <= 1.5 * highest && hi - lo <= 0.25 * highest;
    if (bBlob && i > 0 && j < n)
      for (int k = i; k < j; ++k) chosen[static_cast<std::size_t>(k)] = -1;
    i = j;
  }
}

// The rows of the chosen run of columns first .. first + count - 1, 0
// where a column has none.
std::vector<int> RunLengths(const trace::ColumnRuns& runs, const std::vector<int>& chosen, int first, int count) {
  std::vector<int> lengths(static_cast<std::size_t>(count), 0);
  for (int i = 0; i < count; ++i) {
    const int k = chosen[static_cast<std::size_t>(first + i)];
    if (k < 0) continue;
    const trace::Run& r = runs.Column(first + i)[static_cast<std::size_t>(k)];
    lengths[static_cast<std::size_t>(i)] = r.last - r.first + 1;
  }
  return lengths;
}

// The trace (values, filled from seen) with the stroke's cut ends cleared
// and filled along the curve.
void MendCutEnds(std::vector<double>& values, std::vector<double> seen, const std::vector<int>& lengths, double highest) {
  ClearCutEnds(lengths, seen);
  FillAlongCurve(seen, 1.0, highest);
  ExtendAlongCurve(seen, 1.0, highest);
  values = std::move(seen);
}

double WobbleOf(const std::vector<double>& values) {
  blk::Block trace(static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) trace[static_cast<int>(i)] = values[i];
  return Wobble(trace);
}

}  // namespace

trace::TraceResult Refine(Rows& rows, const Found::Detail& d, const Candidate& c, double& wobble) {
  const int s = d.scale, width = rows.Width(), height = rows.Height();
  trace::TraceResult result;
  const trace::Rect& p = d.plot;
  const int rx0 = p.x * s, ry0 = p.y * s;
  result.region = {rx0, ry0, std::min(width, (p.x + p.width) * s) - rx0, std::min(height, (p.y + p.height) * s) - ry0};
  result.edge = trace::Edge::kCentre;
  const Pen& pen = d.pens[static_cast<std::size_t>(c.chain.pen)];
  auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  result.pen = channel(pen.core.r) | channel(pen.core.g) << 8 | channel(pen.core.b) << 16;
  // The tolerance --pen would need to do the same: half way to the paper.
  const Rgb& paper = d.ink.paper[d.ink.paper.size() / 2];
  const std::uint32_t packed = channel(paper.r) | channel(paper.g) << 8 | channel(paper.b) << 16;
  result.dPenTolerance = std::clamp(0.5 * colour::DeltaE76(colour::ToLab(*result.pen), colour::ToLab(packed)), 1.0,
                                    trace::kMaxPenTolerance);

  // Full-resolution columns X0 .. X1 - 1 and the band of rows of each.
  const int x0 = std::max(result.region.x, c.first * s);
  const int x1 = std::min(result.region.x + result.region.width, (c.last + 1) * s);
  const int n = std::max(0, x1 - x0);
  const std::vector<Band> raster = PathBands(c);
  const int margin = std::max(2, s);
  std::vector<int> lo(static_cast<std::size_t>(n)), hi(static_cast<std::size_t>(n));
  int top = height, bottom = -1;
  for (int i = 0; i < n; ++i) {
    const Band& b = raster[static_cast<std::size_t>((x0 + i) / s - c.first)];
    lo[static_cast<std::size_t>(i)] = std::max(result.region.y, b.first * s - margin);
    hi[static_cast<std::size_t>(i)] = std::min(result.region.y + result.region.height - 1, (b.last + 1) * s - 1 + margin);
    top = std::min(top, lo[static_cast<std::size_t>(i)]), bottom = std::max(bottom, hi[static_cast<std::size_t>(i)]);
  }
  trace::ColumnRuns runs(n, false);
  std::vector<float> coverage(static_cast<std::size_t>(n));
  std::vector<std::uint8_t> quiet(static_cast<std::size_t>(n / trace::ColumnRuns::kSegment + 1));
  // The rows of each segment of columns: rows outside them leave the
  // segment quiet without a look at its pixels.
  const std::size_t segment = trace::ColumnRuns::kSegment;
  std::vector<int> segmentTop(quiet.size(), height), segmentBottom(quiet.size(), -1);
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i) / segment;
    segmentTop[k] = std::min(segmentTop[k], lo[static_cast<std::size_t>(i)]);
    segmentBottom[k] = std::max(segmentBottom[k], hi[static_cast<std::size_t>(i)]);
  }
  // Rows above the curve are passed over as the decoder holds them.
  for (int y = 0; y < top && y < height; ++y) rows.NextPixels();
  for (int y = top; y <= bottom; ++y) {
    const std::uint32_t* row = rows.Next();
    const int ry = y / s;
    for (std::size_t k = 0; k < quiet.size(); ++k) {
      quiet[k] = 1;
      if (y < segmentTop[k] || y > segmentBottom[k]) continue;  // its coverage is not read
      const int a = static_cast<int>(k * segment), e = std::min(n, a + static_cast<int>(segment));
      for (int i = a; i < e; ++i) {
        float& v = coverage[static_cast<std::size_t>(i)];
        v = 0.0f;
        if (y < lo[static_cast<std::size_t>(i)] || y > hi[static_cast<std::size_t>(i)]) continue;
        const int X = x0 + i;
        const std::size_t at = static_cast<std::size_t>(ry) * static_cast<std::size_t>((width + s - 1) / s) + static_cast<std::size_t>(X / s);
        const Rgb px = trace::ToRgb(row[X] & 0xFFFFFF);
        const Blend b = Assign(px, d.ink.paper[at], d.pens, d.ink.threshold);
        if (b.pen == c.chain.pen) v = b.share, quiet[k] = 0;
      }
    }
    runs.Add(coverage.data(), quiet.data(), y);
  }
  runs.Finish();

  // The run of each column on the path: the one overlapping the band's core most.
  std::vector<int> chosen(static_cast<std::size_t>(n), -1);
  for (int i = 0; i < n; ++i) {
    const Band& b = raster[static_cast<std::size_t>((x0 + i) / s - c.first)];
    const int core0 = b.first * s, core1 = (b.last + 1) * s - 1;
    int best = -1;
    for (std::size_t k = 0; k < runs.Column(i).size(); ++k) {
      const trace::Run& r = runs.Column(i)[k];
      const int overlap = std::min(r.last, core1) - std::max(r.first, core0);
      if (overlap > best) best = overlap, chosen[static_cast<std::size_t>(i)] = static_cast<int>(k);
    }
  }
  if (!c.bMarkers && c.kind != Kind::kFill) DropMarkers(runs, chosen, c.stroke * s);
  const std::vector<double> centres = trace::StrokeCentres(runs, chosen);
  int first = 0, last = n - 1;
  while (first <= last && chosen[static_cast<std::size_t>(first)] < 0) ++first;
  while (last >= first && chosen[static_cast<std::size_t>(last)] < 0) --last;
  result.bNothing = first > last;
  const int count = result.bNothing ? 0 : last - first + 1;
  std::vector<double> values(static_cast<std::size_t>(count), 0.0);
  const int regionBottom = result.region.y + result.region.height;
  for (int i = first; i <= last; ++i) {
    const int k = chosen[static_cast<std::size_t>(i)];
    if (k < 0) continue;
    const double row = c.kind == Kind::kFill ? runs.Column(i)[static_cast<std::size_t>(k)].first : centres[static_cast<std::size_t>(i)];
    values[static_cast<std::size_t>(i - first)] = regionBottom - row;
  }
  if (c.bMarkers) {
    JoinMarkers(values);
    wobble = WobbleOf(values);
  } else {
    const std::vector<double> seen = values;
    FillAlongCurve(values, 1.0, result.region.height);  // the heights of the region's rows
    wobble = WobbleOf(values);
    // A thin pen's cut ends lie within a row or two of the centre line.
    if (c.kind != Kind::kFill && c.stroke * s >= kThickPen)
      MendCutEnds(values, seen, RunLengths(runs, chosen, first, count), result.region.height);
  }
  result.trace.SetSize(count);
  for (int i = 0; i < count; ++i) result.trace[i] = values[static_cast<std::size_t>(i)];
  result.iOrigin = x0 + (result.bNothing ? 0 : first);
  return result;
}

}  // namespace curves
