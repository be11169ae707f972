// The runs of each pen and the paths through them.
#include "curves/Chains.h"

#include <algorithm>
#include <cmath>

namespace curves {

namespace {

// Runs of neighbouring columns this far apart (rows between them) still
// touch.
constexpr int kTouch = 2;
// The cost of a row of jump, of a column of gap, of a change of slope.
constexpr double kJump = 0.3;
constexpr double kGap = 0.3;
constexpr double kBend = 0.15;
// Across a gap, of a row off the line the curve came in on (markers alone
// turn at every marker).
constexpr double kBridgeBend = 0.05;
// Across a gap the curve may climb this many rows a column, beyond its
// strokes' heights.
constexpr double kSlope = 1.5;
// How much of the slope so far each column keeps.
constexpr double kMemory = 0.8;
// The most runs of one pen in a column (the heaviest kept).
constexpr std::size_t kMaxRuns = 12;
// A chain has runs in at least this many columns; a pen gives at most
// this many chains.
constexpr int kLeastRuns = 6;
constexpr int kMaxChains = 12;

struct Node {
  Run run;
  bool bUsed = false;
  double score = 0;
  int from = -1;       // the best node before it
  double slope = 0;    // of the path into it, rows per column
  bool bBridge = false;  // reached across a gap
};

int Distance(const Run& a, const Run& b) {
  return std::max(0, std::max(a.first, b.first) - std::min(a.last, b.last) - 1);
}

// The runs of pen k in the plot area, column by column.
std::vector<std::vector<Node>> RunsOf(const Labels& l, const Pieces& p, int k, const trace::Rect& plot) {
  std::vector<std::vector<Node>> columns(static_cast<std::size_t>(plot.width));
  for (int x = plot.x; x < plot.x + plot.width; ++x) {
    std::vector<Node>& out = columns[static_cast<std::size_t>(x - plot.x)];
    int first = -1, gap = 0;
    double weight = 0, moment = 0;
    int piece = -1;
    auto close = [&](int last) {
      out.push_back({{x, first, last, static_cast<float>(moment / weight), piece}});
      first = -1, weight = 0, moment = 0, piece = -1;
    };
    for (int y = plot.y; y < plot.y + plot.height; ++y) {
      const std::size_t i = l.Index(x, y);
      if (l.Is(i, k)) {
        if (first < 0) first = y;
        gap = 0;
        weight += l.Share(i), moment += static_cast<double>(l.Share(i)) * y;
        if (piece < 0) piece = p.of[i];
      } else if (first >= 0 && ++gap > 1) {
        close(y - gap);
      }
    }
    if (first >= 0) close(plot.y + plot.height - 1 - gap);
    if (out.size() > kMaxRuns) {
      std::partial_sort(out.begin(), out.begin() + kMaxRuns, out.end(), [](const Node& a, const Node& b) {
        return a.run.last - a.run.first > b.run.last - b.run.first;
      });
      out.resize(kMaxRuns);
      std::sort(out.begin(), out.end(), [](const Node& a, const Node& b) { return a.run.first < b.run.first; });
    }
  }
  return columns;
}

// The best path through the unused runs; empty when none.
Chain BestPath(std::vector<std::vector<Node>>& columns, int pen, int maxGap) {
  const int width = static_cast<int>(columns.size());
  auto node = [&](int x, int i) -> Node& { return columns[static_cast<std::size_t>(x)][static_cast<std::size_t>(i)]; };
  auto touches = [&](const Node& a, const Node& b) { return Distance(a.run, b.run) <= kTouch; };
  // Ends: unused runs with no unused run touching them in the next column.
  std::vector<std::pair<int, int>> ends;  // (x, index), in column order
  double best = 0;
  int bestX = -1, bestI = -1;
  for (int x = 0; x < width; ++x) {
    for (int i = 0; i < static_cast<int>(columns[static_cast<std::size_t>(x)].size()); ++i) {
      Node& b = node(x, i);
      b.score = 0, b.from = -1, b.slope = 0, b.bBridge = false;
      if (b.bUsed) continue;
      double top = 0;
      int from = -1;
      if (x > 0)
        for (int j = 0; j < static_cast<int>(columns[static_cast<std::size_t>(x - 1)].size()); ++j) {
          const Node& a = node(x - 1, j);
          if (a.bUsed || !touches(a, b)) continue;
          const double step = b.run.centre - a.run.centre;
          const double s = a.score - kJump * Distance(a.run, b.run) - kBend * std::abs(step - a.slope);
          if (s > top) top = s, from = j;
        }
      int fromX = x - 1;
      bool bBridge = false;
      {
        for (auto it = ends.rbegin(); it != ends.rend() && it->first >= x - maxGap - 1; ++it) {
          if (it->first >= x - 1) continue;
          const Node& a = node(it->first, it->second);
          const int gap = x - it->first - 1;
          const double reach = 2 + gap * (kSlope + 0.5 * ((a.run.last - a.run.first) + (b.run.last - b.run.first)));
          const double step = b.run.centre - a.run.centre;
          if (std::abs(step) > reach) continue;
          const double s = a.score - kGap * gap - kBridgeBend * std::abs(step - a.slope * (gap + 1));
          if (s > top) top = s, from = it->second, fromX = it->first, bBridge = true;
        }
      }
      b.score = 1 + top;
      if (from >= 0) {
        b.from = fromX * 1024 + from;
        const Node& a = node(fromX, from);
        // Through the runs where two curves merge, the slope they came in with.
        // The slope remembered over some columns; where runs grow or shrink
        // (two curves merging at a crossing, parting again) their centres
        // say nothing of it.
        const int ha = a.run.last - a.run.first, hb = b.run.last - b.run.first;
        const double step = static_cast<double>(b.run.centre - a.run.centre) / (x - fromX);
        b.slope = std::abs(ha - hb) > 1 ? a.slope : kMemory * a.slope + (1 - kMemory) * step;
        b.bBridge = bBridge;
      }
      if (b.score > best) best = b.score, bestX = x, bestI = i;
    }
    // The ends of this column, for the columns to come.
    for (int i = 0; i < static_cast<int>(columns[static_cast<std::size_t>(x)].size()); ++i) {
      const Node& a = node(x, i);
      if (a.bUsed) continue;
      bool bEnd = true;
      if (x + 1 < width)
        for (const Node& b : columns[static_cast<std::size_t>(x + 1)]) bEnd = bEnd && (b.bUsed || !touches(a, b));
      if (bEnd) ends.push_back({x, i});
    }
  }
  Chain chain;
  chain.pen = pen;
  for (int x = bestX, i = bestI; x >= 0;) {
    Node& n = node(x, i);
    n.bUsed = true;
    chain.runs.push_back(n.run);
    if (n.from < 0) break;
    const int px = n.from / 1024, pi = n.from % 1024;
    if (n.bBridge) ++chain.nBridges, chain.nBridged += x - px - 1;
    x = px, i = pi;
  }
  std::reverse(chain.runs.begin(), chain.runs.end());
  return chain;
}

}  // namespace

std::vector<Chain> FindChains(const Labels& labels, const Pieces& pieces, const trace::Rect& plot, int least) {
  std::vector<Chain> chains;
  int nPens = 0;
  for (const Component& c : pieces.components) nPens = std::max(nPens, c.pen + 1);
  const int maxGap = std::max(8, plot.width / 6);
  for (int k = 0; k < nPens; ++k) {
    std::vector<std::vector<Node>> columns = RunsOf(labels, pieces, k, plot);
    for (int round = 0; round < kMaxChains; ++round) {
      Chain c = BestPath(columns, k, maxGap);
      // Long enough across, counting the gaps of markers alone.
      if (c.runs.empty() || c.runs.back().x - c.runs.front().x + 1 < least || static_cast<int>(c.runs.size()) < kLeastRuns)
        break;
      // The runs beside the path in its columns that touch it are its own
      // (a stroke split by a crossing line): used up with it.
      for (const Run& r : c.runs)
        for (Node& n : columns[static_cast<std::size_t>(r.x - plot.x)])
          if (!n.bUsed && Distance(n.run, r) <= 1) n.bUsed = true;
      chains.push_back(std::move(c));
    }
  }
  return chains;
}

}  // namespace curves
