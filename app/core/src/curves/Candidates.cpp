// Weighing the chains.
#include "curves/Candidates.h"

#include <algorithm>
#include <cmath>

namespace curves {

namespace {

// A curve reaches across this part of the plot for full confidence.
constexpr double kWide = 0.5;
// A fill's runs reach this part of the plot's height down, to one bottom.
constexpr double kFillDepth = 0.12;
// Echoes: as near as this many strokes in this part of the columns.
constexpr double kEchoStrokes = 3.0;
constexpr double kEchoShare = 0.8;
// Text keeps within this many letters' height.
constexpr double kTextLines = 3.0;
// A straight line: this share of its columns on one row, or on one line.
constexpr double kFlat = 0.75;
constexpr double kOnLine = 0.92;
// Slopes below this are level: the lines of frames, axes, grids and ruling,
// up to 5 degrees crooked (a steeper straight line may be a curve, a ramp).
constexpr double kLevel = 0.09;
// Pens of less than this part of the strongest curve pen's contrast count
// as faint.
constexpr float kFaint = 0.5f;
// Straight stretches: this many columns (at least) within a third of a
// pixel of a line, as a line's centre is and a curve's is not; this share
// of them on two lines or more makes the rests of grid lines joined by the
// lines across them.
constexpr double kLevelShare = 0.6;
// Such a stretch lies within this many rows (RMS) of its line, slopes less
// than a picture put in crooked by up to 5 degrees, and all slope alike.
constexpr double kLevelRms = 0.35;
constexpr double kCrooked = 0.09;
constexpr double kSameSlope = 0.01;
// Markers alone: this share of the pieces blobs filled this much, gaps in
// this share of the columns.
constexpr double kMarkerShare = 0.7;
constexpr double kBlobFill = 0.55;
constexpr double kMarkerGaps = 0.25;

// The coverage that markers found as such count for: joined, they are a
// curve, yet an uncertain one (between them the line is a guess; text may
// pass for them).
constexpr double kMarkersCover = 0.25;

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  const auto at = v.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), at, v.end());
  return *at;
}

void Describe(Candidate& c, const trace::Rect& plot) {
  const std::vector<Run>& runs = c.chain.runs;
  c.first = runs.front().x, c.last = runs.back().x;
  c.coverage = static_cast<double>(runs.size()) / (c.last - c.first + 1);
  std::vector<double> heights, bottoms;
  for (const Run& r : runs) heights.push_back(r.last - r.first + 1), bottoms.push_back(r.last);
  c.stroke = Percentile(heights, 0.2);
  const double depth = Percentile(heights, 0.5);
  const double spread = Percentile(bottoms, 0.9) - Percentile(bottoms, 0.1);
  if (depth >= kFillDepth * plot.height && spread <= std::max(3.0, 0.02 * plot.height)) c.kind = Kind::kFill;
}

// Markers alone: most of the pieces are blobs (about as wide as high, and
// mostly ink: a dash across is neither), with gaps between them.
bool MarkersOnly(const Candidate& c, const Pieces& pieces) {
  std::vector<int> ids;
  for (const Run& r : c.chain.runs)
    if (r.piece >= 0 && (ids.empty() || ids.back() != r.piece)) ids.push_back(r.piece);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (ids.size() < 3 || c.chain.nBridged < kMarkerGaps * (c.last - c.first + 1)) return false;
  int blobs = 0;
  for (int id : ids) {
    const Component& p = pieces.components[static_cast<std::size_t>(id)];
    blobs += p.Width() <= 2 * p.Height() && p.Height() <= 2 * p.Width() && p.nPixels >= kBlobFill * p.Width() * p.Height();
  }
  return blobs >= kMarkerShare * static_cast<double>(ids.size());
}

// A level straight line: nearly all of its rows within a pixel or so of one
// level line through them; or most of them on one row (a grid line left with a few
// strokes of other things at its ends).
bool Straight(const Candidate& c) {
  const std::vector<Run>& runs = c.chain.runs;
  if (runs.size() < 8) return false;
  const double reach = std::max(1.5, 0.5 * c.stroke);
  std::vector<double> rows;
  for (const Run& r : runs) rows.push_back(RowOf(c, r));
  const double median = Percentile(rows, 0.5);
  const double n = static_cast<double>(runs.size());
  int flat = 0;
  for (double row : rows) flat += std::abs(row - median) <= reach;
  if (flat >= kFlat * n) return true;
  // Straight stretches, each nearly level and all of one slope (the grid
  // of a picture put in a little crooked), joined by jumps: the rests of
  // grid lines joined by the lines across them.
  const int stretch = std::max(10, (c.last - c.first + 1) / 20);
  int level = 0;
  std::vector<double> slopes, intercepts;
  for (std::size_t i = 0; i < runs.size();) {
    std::size_t j = i;
    while (j + 1 < runs.size() && runs[j + 1].x == runs[j].x + 1 && std::abs(RowOf(c, runs[j + 1]) - RowOf(c, runs[j])) <= 1.0) ++j;
    const double m = static_cast<double>(j - i + 1);
    if (m >= stretch) {
      double px = 0, py = 0, pxx = 0, pxy = 0;
      for (std::size_t k = i; k <= j; ++k) {
        const double x = runs[k].x - runs[i].x, y = RowOf(c, runs[k]);
        px += x, py += y, pxx += x * x, pxy += x * y;
      }
      const double slope = (m * pxy - px * py) / (m * pxx - px * px), at = (py - slope * px) / m;
      double ss = 0;
      for (std::size_t k = i; k <= j; ++k) {
        const double e = RowOf(c, runs[k]) - at - slope * (runs[k].x - runs[i].x);
        ss += e * e;
      }
      if (std::sqrt(ss / m) <= kLevelRms && std::abs(slope) < kCrooked) {
        level += static_cast<int>(m);
        slopes.push_back(slope);
        const double row = at - slope * (runs[i].x - c.first);  // at the first column
        if (std::none_of(intercepts.begin(), intercepts.end(), [&](double v) { return std::abs(v - row) <= reach; }))
          intercepts.push_back(row);
      }
    }
    i = j + 1;
  }
  if (intercepts.size() >= 2 && level >= kLevelShare * n) {
    const double typical = Percentile(slopes, 0.5);
    if (std::all_of(slopes.begin(), slopes.end(), [&](double v) { return std::abs(v - typical) <= kSameSlope; })) return true;
  }
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const Run& r : runs) sx += r.x, sy += RowOf(c, r), sxx += double(r.x) * r.x, sxy += double(r.x) * RowOf(c, r);
  const double den = n * sxx - sx * sx;
  if (den <= 0) return false;
  const double b = (n * sxy - sx * sy) / den, a = (sy - b * sx) / n;
  int on = 0;
  for (const Run& r : runs) on += std::abs(RowOf(c, r) - a - b * r.x) <= reach;
  return on >= kOnLine * n && std::abs(b) < kLevel;
}

// Text: many small pieces whose heights jump from one to the next.
bool Textual(const Candidate& c, const Pieces& pieces, const trace::Rect& plot) {
  std::vector<int> ids;
  for (const Run& r : c.chain.runs)
    if (ids.empty() || ids.back() != r.piece) ids.push_back(r.piece);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (ids.size() < 4) return false;
  int nSmall = 0;
  const int small = std::max(6, std::min(plot.width, plot.height) / 12);
  for (int id : ids) {
    if (id < 0) continue;
    const Component& p = pieces.components[static_cast<std::size_t>(id)];
    nSmall += p.Width() <= small && p.Height() <= small;
  }
  if (nSmall < 0.7 * static_cast<double>(ids.size())) return false;
  // Letters in a row share their tops and bottoms; markers along a curve
  // climb and fall with it, dashes too.
  double travel = 0, lo = 1e9, hi = -1e9;
  for (std::size_t i = 1; i < c.chain.runs.size(); ++i)
    travel += std::abs(c.chain.runs[i].centre - c.chain.runs[i - 1].centre);
  std::vector<double> heights;
  for (int id : ids)
    if (id >= 0) heights.push_back(pieces.components[static_cast<std::size_t>(id)].Height());
  for (const Run& r : c.chain.runs) lo = std::min(lo, static_cast<double>(r.first)), hi = std::max(hi, static_cast<double>(r.last));
  const double span = c.last - c.first + 1;
  // A line of text stays within a few letters' height.
  return travel > 1.5 * span && c.coverage > 0.5 && hi - lo <= kTextLines * Percentile(heights, 0.5);
}

// The row of c at raster column x, from its runs; false where it has none.
bool RowAt(const Candidate& c, int x, double& row) {
  const std::vector<Run>& runs = c.chain.runs;
  auto it = std::lower_bound(runs.begin(), runs.end(), x, [](const Run& r, int v) { return r.x < v; });
  if (it == runs.end() || it->x != x) return false;
  row = RowOf(c, *it);
  return true;
}

// Whether weak follows strong at a constant small offset in most columns
// (a shadow, a fill's edge under the line, a glow's rim).
bool Echoes(const Candidate& weak, const Candidate& strong) {
  std::vector<double> offsets;
  int n = 0;
  for (const Run& r : weak.chain.runs) {
    double row;
    ++n;
    for (int dx = -2; dx <= 2; ++dx)
      if (RowAt(strong, r.x + dx, row)) {
        offsets.push_back(RowOf(weak, r) - row);
        break;
      }
  }
  if (n == 0 || static_cast<double>(offsets.size()) < kEchoShare * n) return false;
  const double median = Percentile(offsets, 0.5);
  const double reach = kEchoStrokes * std::max({2.0, strong.stroke, weak.stroke});
  if (std::abs(median) > reach) return false;
  int near = 0;
  for (double o : offsets) near += std::abs(o - median) <= std::max(2.0, 0.5 * strong.stroke);
  return near >= kEchoShare * n;
}

double Confidence(const Candidate& c, const trace::Rect& plot) {
  const double reach = static_cast<double>(c.last - c.first + 1) / plot.width;
  double conf = std::clamp((reach - 0.05) / (kWide - 0.05), 0.0, 1.0);
  // Markers found as such cover their span once joined, yet are less
  // likely a curve than a stroke that covers it.
  conf *= std::clamp(0.3 + (c.chain.bMarkers ? kMarkersCover : c.coverage), 0.0, 1.0) * c.faint;
  switch (c.kind) {
    case Kind::kStraight: conf *= 0.15; break;
    case Kind::kText: conf *= 0.15; break;
    case Kind::kEcho:
    case Kind::kFillUnder: conf *= 0.1; break;
    case Kind::kFill: conf *= 0.9; break;
    case Kind::kCurve: break;
  }
  return conf;
}

}  // namespace

std::vector<Candidate> Weigh(std::vector<Chain> chains, const Pieces& pieces, const trace::Rect& plot,
                             const std::vector<float>& contrast) {
  std::vector<Candidate> out;
  for (Chain& chain : chains) {
    Candidate c;
    c.chain = std::move(chain);
    Describe(c, plot);
    c.bMarkers = c.chain.bMarkers || MarkersOnly(c, pieces);
    if (c.kind == Kind::kCurve && !c.bMarkers && Straight(c)) c.kind = Kind::kStraight;
    else if (c.kind == Kind::kCurve && !c.chain.bMarkers && Textual(c, pieces, plot)) c.kind = Kind::kText;
    out.push_back(std::move(c));
  }
  // Pens faint beside the strongest that makes a curve (a grid's, ruling's
  // or the paper's own tint) are less likely the curve's.
  // Markers count only where there is no stroke (text may pass for them).
  float strokes = 0, markers = 0;
  for (const Candidate& c : out)
    if (c.kind == Kind::kCurve || c.kind == Kind::kFill)
      (c.chain.bMarkers ? markers : strokes) = std::max(c.chain.bMarkers ? markers : strokes, contrast[static_cast<std::size_t>(c.chain.pen)]);
  const float strongest = strokes > 0 ? strokes : markers;
  for (Candidate& c : out) {
    c.faint = std::clamp(contrast[static_cast<std::size_t>(c.chain.pen)] / (kFaint * strongest), 0.2f, 1.0f);
    c.confidence = Confidence(c, plot);
  }
  std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.confidence > b.confidence; });
  // Echoes of a stronger candidate; of a fill and the curve along its top
  // edge, the fill is the echo.
  auto live = [](const Candidate& c) { return c.kind == Kind::kCurve || c.kind == Kind::kFill; };
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) {
      if (!live(out[i]) || !live(out[j]) || !Echoes(out[i], out[j])) continue;
      Candidate& echo = out[j].kind == Kind::kFill && out[i].kind == Kind::kCurve ? out[j] : out[i];
      echo.kind = echo.kind == Kind::kFill ? Kind::kFillUnder : Kind::kEcho;
      echo.confidence = Confidence(echo, plot);
    }
  std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.confidence > b.confidence; });
  return out;
}

}  // namespace curves
