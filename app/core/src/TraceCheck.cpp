// What a finished trace tells about itself, and how a trace is described.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "core/Colour.h"
#include "core/TraceOptions.h"

namespace trace {

namespace {

// "Nearly every column": frames and borders leave a few columns to the curve.
constexpr double kNearlyAll = 0.9;
// Pictures with fewer columns or rows than this say nothing about frames.
constexpr int kFew = 8;

// Gives the shortest digits that read back as the same double, with a point in any locale.
// to_chars writes no closing null, so the end comes from r.ptr.
std::string Number(double d) {
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, d);
  return std::string(text, r.ptr);
}

}  // namespace

// Counts how many columns share each exact height and warns when one height takes nine tenths of
// them: of 100 columns, 90 are enough and 89 are not.
std::vector<std::string> CheckTrace(const blk::Block& bTrace, int height) {
  const int n = bTrace.GetSize();
  if (n < kFew || height < kFew) return {};
  const double* v = bTrace.Data();
  std::map<double, int> rows;
  for (int i = 0; i < n; ++i) ++rows[v[i]];
  // The early return for narrow traces also means the map has an entry here, so most can be
  // dereferenced.
  const auto most = std::max_element(rows.begin(), rows.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  // Heights count from the bottom edge, so one equal to the full height is the top row. bTop only
  // picks the wording, as the second test would hold as well.
  const bool bTop = rows.count(height) && rows[height] >= kNearlyAll * n;
  if (bTop || most->second >= kNearlyAll * n)
    return {bTop ? "the trace runs along the top row: a frame or border? try --region or --auto"
                 : "the trace runs along one straight line: a frame or border? try --region or "
                   "--auto"};
  return {};
}

// The tests follow the order in which tracing picks its rule, an automatic pen before a given one,
// so the hint names the setting that was in force.
std::string NothingToTrace(const TraceOptions& o) {
  if (o.bCurves) return "no curve reaches the confidence floor: nothing to trace; see imgenv curves";
  if (o.bPenAuto) return "no stroke on the paper: nothing to trace; try --pen or --threshold";
  if (o.pen)
    return "no pixel within " + Number(o.dPenTolerance) + " of " + colour::Format(*o.pen) +
           ": nothing to trace; try --pen-tolerance or --auto";
  return "no pixel darker than " + Number(o.dThreshold) +
         ": nothing to trace; try --threshold or --auto";
}

const char* EdgeName(Edge edge) {
  switch (edge) {
    case Edge::kTop: return "top";
    case Edge::kCentre: return "centre";
    case Edge::kBottom: return "bottom";
  }
  return "top";
}

// Describes what the trace used, so an automatic pen appears as the colour found. The tolerance is
// rounded to one decimal: 12.34 becomes 123.4, then 123, and prints as 12.3.
std::string Describe(const TraceResult& r) {
  std::string text = "region " + std::to_string(r.region.x) + "," + std::to_string(r.region.y) +
                     "," + std::to_string(r.region.width) + "," +
                     std::to_string(r.region.height) + ", ";
  if (r.pen)
    text += "pen " + colour::Format(*r.pen) + " --pen-tolerance " +
            Number(std::round(r.dPenTolerance * 10) / 10);
  else
    text += "no pen (darkness)";
  text += ", edge " + std::string(EdgeName(r.edge)) + ", origin " + std::to_string(r.iOrigin);
  return r.prepared.empty() ? text : text + ", " + r.prepared;
}

}  // namespace trace
