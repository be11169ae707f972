// FindCurves and TraceFound: the parts of the curve finder in order.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/Colour.h"
#include "core/Curves.h"
#include "curves/Components.h"
#include "curves/Detail.h"
#include "curves/Doubt.h"
#include "curves/Labels.h"
#include "curves/Legend.h"
#include "curves/Loops.h"
#include "curves/Markers.h"
#include "curves/Refine.h"
#include "trace/BandScan.h"

namespace curves {

namespace {

// Confidence buckets: curves within one are about equally likely and are
// numbered top to bottom.
constexpr double kBucket = 0.1;
// A second curve at least this likely, relative to the first, makes a
// chart of several series: --auto says how to choose.
constexpr double kAboutAsLikely = 0.75;
// Below this confidence a traced curve is saved with a warning.
constexpr double kUncertain = 0.8;
// A trace this share of whose columns lie on one line sloping less than
// tan 10 degrees runs along a straight line.
constexpr double kOnLevelLine = 0.9;
constexpr double kCrookedLine = 0.18;

std::uint32_t Pack(const Rgb& c) {
  auto ch = [](float v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return ch(c.r) | ch(c.g) << 8 | ch(c.b) << 16;
}

double MeanRow(const Candidate& c) {
  double sum = 0;
  for (const Run& r : c.chain.runs) sum += RowOf(c, r);
  return sum / static_cast<double>(c.chain.runs.size());
}

// Small pieces on no curve: text and specks.
int CountText(const Pieces& pieces, const std::vector<Candidate>& curves, int width, int height) {
  std::vector<std::uint8_t> onCurve(pieces.components.size(), 0);
  for (const Candidate& c : curves)
    for (const Run& r : c.chain.runs)
      if (r.piece >= 0) onCurve[static_cast<std::size_t>(r.piece)] = 1;
  const int small = std::max(4, std::min(width, height) / 10);
  int n = 0;
  for (std::size_t i = 0; i < pieces.components.size(); ++i) {
    const Component& c = pieces.components[i];
    n += !onCurve[i] && c.Width() <= small && c.Height() <= small && c.nPixels >= 2;
  }
  return n;
}

Found Find(Rows& rows) {
  const trace::RunningTrace running;  // the cores the bands of its work take are shared with the others
  auto d = std::make_shared<Found::Detail>();
  Found found;
  found.width = rows.Width(), found.height = rows.Height();
  Raster raster = PoolRows(rows);
  d->scale = raster.scale;
  d->ink = FindInk(raster);
  d->pens = FindPens(raster, d->ink);
  Labels labels = LabelPixels(raster, d->ink, d->pens);
  d->lines = FindLines(labels, static_cast<int>(d->pens.size()));
  const Frame frame = FindFrame(d->lines, raster.width, raster.height);
  d->plot = frame.plot;
  Pieces pieces = FindComponents(labels);
  found.aside.legend = SetLegendAside(labels, pieces, d->ink);
  const int least = std::max(6, d->plot.width / 20);
  std::vector<float> contrast;
  for (const Pen& pen : d->pens) contrast.push_back(pen.contrast);
  std::vector<Chain> chains = FindChains(labels, pieces, d->plot, least);
  for (Chain& c : FindMarkers(labels, pieces, d->plot)) chains.push_back(std::move(c));
  MarkersOrPaths(chains);
  std::vector<Candidate> all = Weigh(std::move(chains), pieces, d->plot, contrast);
  JoinLoops(all);

  found.aside.frame = frame.nFrame, found.aside.axes = frame.nAxes, found.aside.grid = frame.nGrid;
  found.aside.lines = frame.nLines;
  std::vector<Candidate> curves, weak;
  for (Candidate& c : all) {
    switch (c.kind) {
      case Kind::kStraight: ++found.aside.lines; break;
      case Kind::kText: ++found.aside.text; break;
      case Kind::kFillUnder: ++found.aside.fills; break;
      case Kind::kEcho: ++found.aside.lines; break;
      default: break;
    }
    if (c.kind != Kind::kCurve && c.kind != Kind::kFill) continue;
    (c.confidence >= kConfidenceFloor ? curves : weak).push_back(std::move(c));
  }
  found.aside.text += CountText(pieces, curves, raster.width, raster.height);
  auto order = [](std::vector<Candidate>& v) {
    std::stable_sort(v.begin(), v.end(), [](const Candidate& a, const Candidate& b) {
      const int ba = static_cast<int>(std::floor(a.confidence / kBucket)), bb = static_cast<int>(std::floor(b.confidence / kBucket));
      if (ba != bb) return ba > bb;
      return MeanRow(a) < MeanRow(b);
    });
  };
  order(curves), order(weak);
  const int s = d->scale;
  const trace::Rect& p = d->plot;
  found.plot = {p.x * s, p.y * s, std::min(found.width, (p.x + p.width) * s) - p.x * s,
                std::min(found.height, (p.y + p.height) * s) - p.y * s};
  for (auto* list : {&curves, &weak})
    for (const Candidate& c : *list) {
      Curve curve;
      curve.colour = Pack(d->pens[static_cast<std::size_t>(c.chain.pen)].core);
      curve.first = c.first * s;
      curve.last = std::min(found.width - 1, (c.last + 1) * s - 1);
      curve.confidence = c.confidence;
      curve.bFill = c.kind == Kind::kFill;
      curve.stroke = c.stroke * s;
      curve.bLoop = c.lower != nullptr;
      (list == &curves ? found.curves : found.weak).push_back(curve);
    }
  d->candidates = std::move(curves);
  d->candidates.insert(d->candidates.end(), std::make_move_iterator(weak.begin()), std::make_move_iterator(weak.end()));
  if (s == 1) d->raster = std::move(raster);
  found.detail = std::move(d);
  return found;
}

// The kept raster's rows: the picture itself at scale 1.
class RasterRows final : public Rows {
public:
  explicit RasterRows(const Raster& raster) : m_raster(raster) {}
  int Width() const override { return m_raster.width; }
  int Height() const override { return m_raster.height; }
  const std::uint32_t* Next() override { return m_raster.Row(m_y++); }
  void Rewind() override { m_y = 0; }

private:
  const Raster& m_raster;
  int m_y = 0;
};

double Median(std::vector<double>& v) {
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

// Whether nearly all of the trace lies along one level straight line, up to
// a picture put in 10 degrees crooked: a frame's side, an axis or a grid line
// the line finder did not know for one (crooked, broken, in the pen's colour).
bool Level(const trace::TraceResult& r, double stroke) {
  const int n = r.trace.GetSize(), step = n / 2;
  // The line by medians, which the few columns off it (where the trace
  // leaves the line at its ends) do not move.
  std::vector<double> v;
  for (int i = 0; i + step < n; ++i) v.push_back((r.trace[i + step] - r.trace[i]) / step);
  const double b = Median(v);
  if (std::abs(b) > kCrookedLine) return false;
  v.clear();
  for (int i = 0; i < n; ++i) v.push_back(r.trace[i] - b * i);
  const double a = Median(v);
  const double reach = std::max(2.0, stroke);
  int on = 0;
  for (int i = 0; i < n; ++i) on += std::abs(r.trace[i] - a - b * i) <= reach;
  return on >= kOnLevelLine * n;
}

// Whether the trace runs along one of the picture's straight lines in most
// of its columns.
bool AlongALine(const trace::TraceResult& r, const Found::Detail& d, double stroke) {
  const int n = r.trace.GetSize(), s = d.scale;
  if (n < 8) return false;
  if (Level(r, stroke)) return true;
  const int bottom = r.region.y + r.region.height;
  for (const Line& line : d.lines) {
    if (!line.bHorizontal) continue;
    int on = 0;
    for (int i = 0; i < n; ++i) {
      const double row = (bottom - r.trace[i]) / s;
      on += row >= line.first - 2 && row <= line.last + 2;
    }
    if (on >= n / 2) return true;
  }
  return false;
}

// Markers joined leave no value before the first marker's centre and after
// the last's: the trace runs from the one to the other.
void TrimToCentres(trace::TraceResult& r) {
  const int n = r.trace.GetSize();
  int a = 0, b = n;
  while (a < b && r.trace[a] == 0.0) ++a;
  while (b > a && r.trace[b - 1] == 0.0) --b;
  if (a == 0 && b == n) return;
  blk::Block kept(b - a);
  for (int i = a; i < b; ++i) kept[i - a] = r.trace[i];
  r.trace = std::move(kept);
  r.iOrigin += a;
}

trace::TraceResult TraceWith(Rows& rows, const Found& found, std::size_t index, Branch branch) {
  const Found::Detail& d = *found.detail;
  if (index >= d.candidates.size()) throw std::out_of_range("no such curve");
  const Candidate& curve = d.candidates[index];
  const Candidate& c = branch == Branch::kLower && curve.lower ? *curve.lower : curve;
  trace::TraceResult r;
  double wobble = 0;
  if (d.scale == 1 && !d.raster.pixels.empty()) {
    RasterRows kept(d.raster);
    r = Refine(kept, d, c, wobble);
  } else {
    rows.Rewind();
    r = Refine(rows, d, c, wobble);
  }
  if (!r.bNothing) {
    if (c.bMarkers) TrimToCentres(r);
    r.warnings = trace::CheckTrace(r.trace, r.region.height);
    if (r.warnings.empty() && AlongALine(r, d, c.stroke * d.scale))
      r.warnings.push_back("the trace runs along a straight line of the picture: a frame, axis or grid line? "
                           "see imgenv curves");
    // A curve below kUncertain is said to be uncertain already.
    if (r.warnings.empty() && curve.confidence >= kUncertain)
      if (std::string doubt = Doubt(r, d, index, wobble); !doubt.empty()) r.warnings.push_back(std::move(doubt));
  }
  return r;
}

}  // namespace

Found FindCurves(const pic::TBitmap& bitmap) {
  BitmapRows rows(bitmap);
  return Find(rows);
}

Found FindCurves(const std::string& picture) {
  FileRows rows(picture);
  return Find(rows);
}

Found FindCurves(trace::PictureRows& rows) {
  CallerRows caller(rows);
  return Find(caller);
}

trace::TraceResult TraceFound(trace::PictureRows& rows, const Found& found, std::size_t index, Branch branch) {
  CallerRows caller(rows);
  return TraceWith(caller, found, index, branch);
}

trace::TraceResult TraceFound(const pic::TBitmap& bitmap, const Found& found, std::size_t index, Branch branch) {
  BitmapRows rows(bitmap);
  return TraceWith(rows, found, index, branch);
}

trace::TraceResult TraceFound(const std::string& picture, const Found& found, std::size_t index, Branch branch) {
  FileRows rows(picture);
  trace::TraceResult r = TraceWith(rows, found, index, branch);
  if (found.detail->scale > 1) rows.Finish();
  return r;
}

std::string SeveralCurves(const Found& found) {
  if (found.curves.size() < 2 || found.curves[1].confidence < kAboutAsLikely * found.curves[0].confidence) return {};
  return std::to_string(found.curves.size()) + " curves found; traced curve 1 (" + colour::Format(found.curves[0].colour) +
         "); choose one with --curve N or --curve all";
}

std::string Uncertain(const Found& found, std::size_t index) {
  if (index >= found.curves.size() || found.curves[index].confidence >= kUncertain) return {};
  char text[96];
  std::snprintf(text, sizeof text, "curve %zu is uncertain (confidence %.2f); see imgenv curves", index + 1,
                found.curves[index].confidence);
  return text;
}

namespace {

// Curve 1 of what source finds, traced from it, with what the user is told.
template <class Source>
trace::TraceResult Likeliest(Source& source) {
  const Found found = FindCurves(source);
  if (found.curves.empty()) {
    trace::TraceResult r;
    r.region = {0, 0, found.width, found.height};
    r.bNothing = true;
    r.warnings.push_back(NoCurve(found));
    return r;
  }
  trace::TraceResult r = TraceFound(source, found, 0);
  for (const std::string& w : {SeveralCurves(found), Uncertain(found, 0)})
    if (!w.empty()) r.warnings.push_back(w);
  return r;
}

// Curve index of what source finds, traced from it, uncertain or not.
template <class Source>
trace::TraceResult Chosen(Source& source, std::size_t index) {
  const Found found = FindCurves(source);
  const std::size_t n = found.curves.size();
  if (index >= n)
    throw std::invalid_argument("curve " + std::to_string(index + 1) + " asked for, " + std::to_string(n) +
                                (n == 1 ? " curve" : " curves") + " found; see imgenv curves");
  trace::TraceResult r = TraceFound(source, found, index);
  if (const std::string w = Uncertain(found, index); !w.empty()) r.warnings.push_back(w);
  return r;
}

}  // namespace

trace::TraceResult TraceChosen(const pic::TBitmap& bitmap, std::size_t index) { return Chosen(bitmap, index); }
trace::TraceResult TraceChosen(const std::string& picture, std::size_t index) { return Chosen(picture, index); }
trace::TraceResult TraceChosen(trace::PictureRows& rows, std::size_t index) { return Chosen(rows, index); }

trace::TraceResult TraceLikeliest(const pic::TBitmap& bitmap) { return Likeliest(bitmap); }
trace::TraceResult TraceLikeliest(const std::string& picture) { return Likeliest(picture); }
trace::TraceResult TraceLikeliest(trace::PictureRows& rows) { return Likeliest(rows); }

std::vector<std::string> ListCurves(const Found& found) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < found.curves.size(); ++i) {
    const Curve& c = found.curves[i];
    char confidence[16];
    std::snprintf(confidence, sizeof confidence, "%.2f", c.confidence);
    lines.push_back(std::to_string(i + 1) + "  " + colour::Format(c.colour) + " " + colour::NearestName(c.colour) +
                    (c.bFill ? " fill" : "") + (c.bLoop ? " loop" : "") + "  columns " + std::to_string(c.first) + "-" + std::to_string(c.last) +
                    "  confidence " + confidence);
  }
  return lines;
}

std::string NoCurve(const Found& found) {
  char text[96];
  std::snprintf(text, sizeof text, "no curve reaches the confidence floor %.1f", kConfidenceFloor);
  std::string out = text;
  if (!found.weak.empty()) {
    const Curve& best = found.weak.front();
    std::snprintf(text, sizeof text, " (best: %s, %.2f)", colour::Format(best.colour).c_str(), best.confidence);
    out += text;
  }
  return out + "; " + DescribeSetAside(found.aside);
}

std::string DescribeSetAside(const SetAside& a) {
  std::string text;
  auto add = [&](const char* what, int n) {
    if (n > 0) text += (text.empty() ? "" : ", ") + std::string(what) + " " + std::to_string(n);
  };
  add("frame", a.frame), add("axes", a.axes), add("grid", a.grid), add("legend", a.legend), add("text", a.text),
      add("fills", a.fills), add("lines", a.lines);
  return "set aside: " + (text.empty() ? std::string("nothing") : text);
}

}  // namespace curves
