#include "AxisFit.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace axes {

namespace {

// pixel = a + b * f(value) on the inliers.
struct Line {
  double a = 0.0, b = 0.0;
  std::vector<std::size_t> inliers;
  double residual = 0.0;  // their largest
};

// How far off the line a tick may lie: a pixel and a half, or a small part
// of the ticks' spacing (large pictures, thick strokes).
double Tolerance(const std::vector<Tick>& ticks) {
  std::vector<double> at;
  for (const Tick& t : ticks) at.push_back(t.pixel);
  std::sort(at.begin(), at.end());
  std::vector<double> steps;
  for (std::size_t i = 1; i < at.size(); ++i)
    if (at[i] - at[i - 1] > 0.5) steps.push_back(at[i] - at[i - 1]);
  if (steps.empty()) return 1.5;
  std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2), steps.end());
  return std::max(1.5, 0.01 * steps[steps.size() / 2]);
}

void Measure(const std::vector<double>& f, const std::vector<Tick>& ticks, double tol, Line& line) {
  line.inliers.clear();
  line.residual = 0.0;
  for (std::size_t k = 0; k < f.size(); ++k) {
    const double r = std::abs(ticks[k].pixel - (line.a + line.b * f[k]));
    if (r <= tol) line.inliers.push_back(k), line.residual = std::max(line.residual, r);
  }
}

// Least squares through the inliers.
void Refit(const std::vector<double>& f, const std::vector<Tick>& ticks, Line& line) {
  double sf = 0, sp = 0, sff = 0, sfp = 0;
  const double n = static_cast<double>(line.inliers.size());
  for (std::size_t k : line.inliers) sf += f[k], sp += ticks[k].pixel;
  const double mf = sf / n, mp = sp / n;
  for (std::size_t k : line.inliers) {
    sff += (f[k] - mf) * (f[k] - mf);
    sfp += (f[k] - mf) * (ticks[k].pixel - mp);
  }
  if (sff <= 0) return;
  line.b = sfp / sff;
  line.a = mp - line.b * mf;
}

// Every pair of ticks proposes a line; the one most ticks lie on wins, then
// refitted to them.
Line BestLine(const std::vector<double>& f, const std::vector<Tick>& ticks, double tol) {
  Line best;
  for (std::size_t i = 0; i < f.size(); ++i)
    for (std::size_t j = i + 1; j < f.size(); ++j) {
      if (f[i] == f[j] || std::abs(ticks[i].pixel - ticks[j].pixel) < 1.0) continue;
      Line line;
      line.b = (ticks[j].pixel - ticks[i].pixel) / (f[j] - f[i]);
      line.a = ticks[i].pixel - line.b * f[i];
      Measure(f, ticks, tol, line);
      if (line.inliers.size() > best.inliers.size() ||
          (line.inliers.size() == best.inliers.size() && line.residual < best.residual))
        best = line;
    }
  if (best.inliers.size() < 2) return best;
  for (int pass = 0; pass < 2; ++pass) {
    Refit(f, ticks, best);
    Measure(f, ticks, tol, best);
    if (best.inliers.size() < 2) break;
  }
  return best;
}

}  // namespace

std::optional<core::AxisCalibration> FitAxis(const std::vector<Tick>& ticks, bool bRising, std::string* pWhy) {
  auto fail = [&](std::string why) {
    if (pWhy) *pWhy = std::move(why);
    return std::nullopt;
  };
  if (ticks.size() < static_cast<std::size_t>(kLeastTicks))
    return fail(std::to_string(ticks.size()) + " tick labels read, " + std::to_string(kLeastTicks) + " needed");
  const double tol = Tolerance(ticks);
  std::vector<double> linear, logs;
  bool bPositive = true;
  for (const Tick& t : ticks) {
    linear.push_back(t.value);
    bPositive = bPositive && t.value > 0;
    logs.push_back(bPositive ? std::log10(t.value) : 0.0);
  }
  Line line = BestLine(linear, ticks, tol);
  bool bLog = false;
  // Log only when it explains more ticks than a line in the values does.
  if (bPositive) {
    Line log = BestLine(logs, ticks, tol);
    if (log.inliers.size() > line.inliers.size()) line = log, bLog = true;
  }
  const std::size_t n = line.inliers.size();
  if (n < static_cast<std::size_t>(kLeastTicks) || static_cast<double>(n) < kLeastShare * static_cast<double>(ticks.size()))
    return fail("the tick labels read do not lie on one scale (" + std::to_string(n) + " of " +
                std::to_string(ticks.size()) + " agree)");
  if ((line.b > 0) != bRising) return fail("the tick labels read run the wrong way");
  // The two inliers farthest apart are the calibration's points.
  auto [lo, hi] = std::minmax_element(line.inliers.begin(), line.inliers.end(), [&](std::size_t p, std::size_t q) {
    return ticks[p].pixel < ticks[q].pixel;
  });
  assert(line.b != 0.0);
  const std::vector<double>& f = bLog ? logs : linear;
  core::AxisCalibration axis;
  axis.bLog = bLog;
  axis.dValue1 = ticks[*lo].value, axis.dPixel1 = line.a + line.b * f[*lo];
  axis.dValue2 = ticks[*hi].value, axis.dPixel2 = line.a + line.b * f[*hi];
  return axis;
}

}  // namespace axes
