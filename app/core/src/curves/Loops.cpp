// Pairs of chains that make a loop.
#include "curves/Loops.h"

#include <algorithm>
#include <memory>

namespace curves {

namespace {

// The two branches share this part of the columns either spans.
constexpr double kShared = 0.8;
// One lies above the other in this share of the columns both have.
constexpr double kAbove = 0.95;
// Their ends lie within this many strokes (or 4 columns) of each other.
constexpr double kEndStrokes = 2.0;
// The columns from an end within which the branches join.
constexpr int kEndColumns = 3;

const Run* RunAt(const Candidate& c, int x) {
  const std::vector<Run>& runs = c.chain.runs;
  auto it = std::lower_bound(runs.begin(), runs.end(), x, [](const Run& r, int v) { return r.x < v; });
  return it != runs.end() && it->x == x ? &*it : nullptr;
}

// Rows between the runs of a and b (0 where they touch); negative where
// either has none.
int Apart(const Candidate& a, const Candidate& b, int x) {
  const Run* p = RunAt(a, x);
  const Run* q = RunAt(b, x);
  if (!p || !q) return -1;
  return std::max(0, std::max(p->first, q->first) - std::min(p->last, q->last) - 1);
}

// Whether the branches join at an end: x the last column both have, step
// +1 (the right end) or -1 (the left): they touch within a few columns of
// it, or the one that reaches on has a run there spanning from the one
// branch to the other (a loop's rounded, steep end).
bool JoinAt(const Candidate& upper, const Candidate& lower, int x, int step) {
  for (int k = 0; k < kEndColumns; ++k)
    if (const int d = Apart(upper, lower, x - k * step); d >= 0 && d <= 1) return true;
  const Run* top = RunAt(upper, x);
  const Run* bottom = RunAt(lower, x);
  if (!top || !bottom) return false;
  for (const Candidate* c : {&upper, &lower})
    for (int k = 1; k <= kEndColumns; ++k)
      if (const Run* r = RunAt(*c, x + k * step); r && r->first <= top->last + 1 && r->last >= bottom->first - 1)
        return true;
  return false;
}

// Whether upper and lower (upper above in most columns) make a loop.
bool MakeALoop(const Candidate& upper, const Candidate& lower) {
  const int first = std::max(upper.first, lower.first), last = std::min(upper.last, lower.last);
  const int span = std::max(upper.last - upper.first, lower.last - lower.first) + 1;
  if (last - first + 1 < kShared * span) return false;
  int both = 0, above = 0, widest = 0;
  for (int x = first; x <= last; ++x) {
    const Run* p = RunAt(upper, x);
    const Run* q = RunAt(lower, x);
    if (!p || !q) continue;
    ++both, above += p->centre < q->centre;
    widest = std::max(widest, Apart(upper, lower, x));
  }
  if (both == 0 || above < kAbove * both) return false;
  const double ends = std::max(4.0, kEndStrokes * std::max(upper.stroke, lower.stroke));
  if (std::abs(upper.first - lower.first) > ends || std::abs(upper.last - lower.last) > ends) return false;
  return widest > 0 && JoinAt(upper, lower, first, -1) && JoinAt(upper, lower, last, 1);
}

bool Live(const Candidate& c) { return c.kind == Kind::kCurve && !c.bMarkers && !c.lower; }

double MeanCentre(const Candidate& c) {
  double sum = 0;
  for (const Run& r : c.chain.runs) sum += r.centre;
  return sum / static_cast<double>(c.chain.runs.size());
}

}  // namespace

void JoinLoops(std::vector<Candidate>& candidates) {
  for (std::size_t i = 0; i < candidates.size(); ++i)
    for (std::size_t j = i + 1; j < candidates.size(); ++j) {
      Candidate& a = candidates[i];
      Candidate& b = candidates[j];
      if (!Live(a) || !Live(b) || a.chain.pen != b.chain.pen) continue;
      const bool bAAbove = MeanCentre(a) < MeanCentre(b);
      if (!MakeALoop(bAAbove ? a : b, bAAbove ? b : a)) continue;
      Candidate upper = std::move(bAAbove ? a : b);
      Candidate lower = std::move(bAAbove ? b : a);
      upper.confidence = std::max(upper.confidence, lower.confidence);
      upper.lower = std::make_shared<const Candidate>(std::move(lower));
      a = std::move(upper);
      candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(j));
      break;
    }
}

}  // namespace curves
