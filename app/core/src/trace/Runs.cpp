// Runs per column, and the path of the curve through them.
#include "trace/Runs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace trace {

namespace {

constexpr float kCurve = 0.5f;    // coverage of a curve pixel
constexpr float kFringe = 0.05f;  // coverage still counted in a run's centre

// The widest gap between two runs of one column that still makes them one.
constexpr int kStreak = 2;

// The cost of a column with runs left out of the path, in pixels of jump.
constexpr double kLeftOut = 8.0;
// The most runs of a column that the path considers, the heaviest.
constexpr std::size_t kMaxRuns = 8;

}  // namespace

ColumnRuns::ColumnRuns(int width, bool bFirstOnly)
    : m_bFirstOnly(bFirstOnly),
      m_nOpen(width),
      m_open(static_cast<std::size_t>(width)),
      m_active(static_cast<std::size_t>(width), 0),
      m_busy(static_cast<std::size_t>(width / kSegment + 1), 0),
      m_runs(static_cast<std::size_t>(width)) {}

void ColumnRuns::Close(std::size_t x) {
  Open& o = m_open[x];
  std::vector<Run>& runs = m_runs[x];
  // A streak of paper across a wide stroke (a dry marker) does not split it.
  if (!m_bFirstOnly && !runs.empty()) {
    Run& r = runs.back();
    const int gap = o.first - r.last - 1;
    if (gap <= std::max(kStreak, (o.last - o.first + r.last - r.first) / 8)) {
      const double weight = r.weight + o.weight;
      r.across.resize(r.across.size() + static_cast<std::size_t>(gap), 0);
      r.across.insert(r.across.end(), o.across.begin(), o.across.end());
      r = {r.first, o.last, (r.centre * r.weight + o.moment) / weight, weight, std::move(r.across)};
      o = Open{};
      return;
    }
  }
  runs.push_back({o.first, o.last, o.moment / o.weight, o.weight, std::move(o.across)});
  o = Open{};
  if (m_bFirstOnly) {
    o.state = State::kDone;
    --m_nOpen;
  }
}

void ColumnRuns::Across(const float* coverage, const std::uint8_t* quiet) {
  const std::size_t width = m_open.size();
  m_across.resize(width);
  std::uint16_t run = 0;
  for (std::size_t x = 0; x < width; ++x) {
    if (quiet && x % kSegment == 0 && quiet[x / kSegment]) {
      const std::size_t end = std::min(width, x + kSegment);
      std::fill(m_across.begin() + static_cast<std::ptrdiff_t>(x), m_across.begin() + static_cast<std::ptrdiff_t>(end), 0);
      run = 0, x = end - 1;
      continue;
    }
    run = coverage[x] >= kCurve ? static_cast<std::uint16_t>(std::min(run + 1, 0xFFFF)) : 0;
    m_across[x] = run;
  }
  run = 0;
  for (std::size_t x = width; x-- > 0;) {
    if (quiet && quiet[x / kSegment]) {  // all 0 already
      x -= x % kSegment;
      run = 0;
      continue;
    }
    run = m_across[x] > 0 ? static_cast<std::uint16_t>(std::min(run + 1, 0xFFFF)) : 0;
    m_across[x] = std::min(m_across[x], run);
  }
}

void ColumnRuns::Add(const float* coverage, const std::uint8_t* quiet, int y) {
  const std::size_t width = m_open.size();
  if (!m_bFirstOnly) Across(coverage, quiet);
  for (std::size_t x0 = 0; x0 < width; x0 += kSegment) {
    const bool bQuiet = quiet && quiet[x0 / kSegment];
    if (bQuiet && m_busy[x0 / kSegment] == 0) continue;
    AddSpan(bQuiet ? nullptr : coverage, x0, std::min(width, x0 + kSegment), y);
  }
}

void ColumnRuns::SetActive(std::size_t x, bool bActive) {
  if (m_active[x] == bActive) return;
  m_active[x] = bActive;
  m_busy[x / kSegment] += bActive ? 1 : -1;
}

void ColumnRuns::AddSpan(const float* coverage, std::size_t x0, std::size_t x1, int y) {
  for (std::size_t x = x0; x < x1; ++x) {
    Open& o = m_open[x];
    const float c = coverage ? coverage[x] : 0.0f;
    if (o.state == State::kDone) continue;
    if (c <= kFringe && !m_active[x]) continue;
    const double w = std::min(c, 1.0f);
    if (c >= kCurve) {
      if (o.state == State::kFringe) Close(x);
      if (o.state == State::kDone) continue;
      if (o.state != State::kRun) {
        o.state = State::kRun;
        o.first = y;
      }
      o.last = y;
      o.weight += w, o.moment += w * y;
      if (!m_bFirstOnly) o.across.push_back(m_across[x]);
    } else if (c > kFringe) {
      if (o.state == State::kRun) o.state = State::kFringe;
      o.weight += w, o.moment += w * y;  // above a run: its fringe to come
    } else {
      if (o.state == State::kRun || o.state == State::kFringe) Close(x);
      else if (o.state == State::kPaper) o.weight = 0, o.moment = 0;
    }
    SetActive(x, o.state != State::kDone && (o.state != State::kPaper || o.weight > 0));
  }
}

void ColumnRuns::Finish() {
  for (std::size_t x = 0; x < m_open.size(); ++x) {
    if (m_open[x].state == State::kRun || m_open[x].state == State::kFringe) Close(x);
    std::vector<Run>& runs = m_runs[x];
    if (runs.size() > kMaxRuns) {  // specks and noise: the heaviest, top to bottom
      std::partial_sort(runs.begin(), runs.begin() + kMaxRuns, runs.end(),
                        [](const Run& a, const Run& b) { return a.weight > b.weight; });
      runs.resize(kMaxRuns);
      std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
    }
  }
}

std::vector<int> FollowCurve(const ColumnRuns& runs) {
  const int width = runs.Width();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Only columns with runs take part. cost[x][k]: the cheapest path up to
  // column x ending in its run k; the last slot, kMaxRuns, is "left out".
  const std::size_t nSlots = kMaxRuns + 1;
  std::vector<double> cost(static_cast<std::size_t>(width) * nSlots, kInf);
  std::vector<std::int8_t> from(static_cast<std::size_t>(width) * nSlots, -1);
  std::vector<int> previous(static_cast<std::size_t>(width), -1);
  auto slot = [&](int x, std::size_t k) { return static_cast<std::size_t>(x) * nSlots + k; };

  int last = -1;  // the last column with runs so far
  for (int x = 0; x < width; ++x) {
    const std::vector<Run>& here = runs.Column(x);
    const std::size_t n = std::min(here.size(), kMaxRuns);
    if (n == 0) continue;
    previous[static_cast<std::size_t>(x)] = last;
    double best = 0.0;
    std::int8_t bestFrom = -1;
    if (last >= 0) {
      best = kInf;
      for (std::size_t j = 0; j < nSlots; ++j)
        if (cost[slot(last, j)] < best) best = cost[slot(last, j)], bestFrom = static_cast<std::int8_t>(j);
    }
    cost[slot(x, kMaxRuns)] = best + kLeftOut;
    from[slot(x, kMaxRuns)] = bestFrom;
    for (std::size_t k = 0; k < n; ++k) {
      const Run& r = here[k];
      // Picking the curve up again after left-out columns costs nothing more;
      // the upper of two equal runs wins, as in the plain trace.
      double c = last >= 0 ? cost[slot(last, kMaxRuns)] : 0.0;
      std::int8_t f = last >= 0 ? static_cast<std::int8_t>(kMaxRuns) : -1;
      if (last >= 0) {
        const std::vector<Run>& before = runs.Column(last);
        // Steep strokes make long runs whose centres lie far apart; a pen
        // lift may end anywhere near.
        const double gap = x - last - 1;
        for (std::size_t j = 0; j < std::min(before.size(), kMaxRuns); ++j) {
          const Run& p = before[j];
          const double reach = 0.5 * ((r.last - r.first) + (p.last - p.first)) + 2.0 + gap;
          const double jump = std::max(0.0, std::abs(r.centre - p.centre) - reach);
          const double t = cost[slot(last, j)] + jump;
          if (t < c) c = t, f = static_cast<std::int8_t>(j);
        }
      }
      cost[slot(x, k)] = c + 1e-3 * static_cast<double>(k);
      from[slot(x, k)] = f;
    }
    last = x;
  }

  std::vector<int> chosen(static_cast<std::size_t>(width), -1);
  if (last < 0) return chosen;
  std::size_t k = kMaxRuns;
  for (std::size_t j = 0; j < nSlots; ++j)
    if (cost[slot(last, j)] < cost[slot(last, k)]) k = j;
  for (int x = last; x >= 0; x = previous[static_cast<std::size_t>(x)]) {
    chosen[static_cast<std::size_t>(x)] = k == kMaxRuns ? -1 : static_cast<int>(k);
    const std::int8_t f = from[slot(x, k)];
    if (f < 0) break;
    k = static_cast<std::size_t>(f);
  }
  return chosen;
}

}  // namespace trace
