#include "PlacedFit.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "axes/ReadAxes.h"

namespace axes {

namespace {

// Where some labels only have a mark, all placed by their middles moved by
// the offset the marks show, when two or more agree on it to a pixel (the
// marks where found): the middles' own bias, a pixel or two on a y axis,
// taken out.
std::optional<std::vector<Tick>> Shifted(const std::vector<Placed>& placed) {
  std::vector<double> offsets;
  for (const Placed& p : placed)
    if (p.mark) offsets.push_back(*p.mark - p.middle);
  if (offsets.size() < 2) return std::nullopt;
  const auto [lo, hi] = std::minmax_element(offsets.begin(), offsets.end());
  if (*hi - *lo > 1.0) return std::nullopt;
  double mean = 0.0;
  for (double o : offsets) mean += o / static_cast<double>(offsets.size());
  std::vector<Tick> ticks;
  for (const Placed& p : placed) ticks.push_back({p.mark ? *p.mark : p.middle + mean, p.value});
  return ticks;
}

// The pixel of value on the axis.
double PixelOf(const core::AxisCalibration& a, double value) {
  auto f = [&](double v) { return a.bLog ? std::log10(v) : v; };
  return a.dPixel1 + (f(value) - f(a.dValue1)) / (f(a.dValue2) - f(a.dValue1)) * (a.dPixel2 - a.dPixel1);
}

// Whether the two ticks are those of the lowest and highest labels: through
// them the axis is interpolated, not extrapolated from two near ticks.
bool Outermost(const std::vector<Tick>& two, const std::vector<Tick>& all) {
  auto [lo, hi] = std::minmax_element(all.begin(), all.end(), [](const Tick& a, const Tick& b) { return a.value < b.value; });
  return std::minmax(two[0].value, two[1].value) == std::minmax(lo->value, hi->value);
}

// Label middles lie off their ticks by up to a tenth of their text's height
// on an x axis, 0.15 on a y axis (how a tool centres text, across or along
// its baseline, how its ink is cut), or by twice their scatter about the
// fit: an axis placed by them alone is refused where that may put the values
// at the plot's ends further off than the larger of 0.5% of the plot and a
// pixel and a half, as when the labels of a small chart lie well inside its
// axis.
void CheckMiddlesPlace(const std::vector<Placed>& placed, const core::AxisCalibration& fit, const std::string& axis,
                       double from, double to) {
  assert(!placed.empty());
  std::vector<double> heights;
  double lo = placed.front().middle, hi = lo, squares = 0.0;
  int n = 0;
  for (const Placed& p : placed) {
    heights.push_back(p.height);
    lo = std::min(lo, p.middle), hi = std::max(hi, p.middle);
    if (fit.bLog && p.value <= 0) continue;
    // Labels misread lie further off; they are not the middles' scatter.
    if (const double r = p.middle - PixelOf(fit, p.value); std::abs(r) <= 3.0) squares += r * r, ++n;
  }
  std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
  const double share = axis == "x" ? 0.1 : 0.15;
  const double off = std::max(share * heights[heights.size() / 2], n > 0 ? 2.0 * std::sqrt(squares / n) : 0.0);
  const double beyond = std::max({0.0, lo - std::min(from, to), std::max(from, to) - hi});
  const double worst = off * (1.0 + 2.0 * beyond / std::max(1.0, hi - lo));
  if (worst > std::max(1.5, 0.005 * std::abs(to - from))) {
    char text[160];
    std::snprintf(text, sizeof text, "no tick marks found, and the labels' middles place it only to within %.1f pixels",
                  worst);
    throw Unreadable(axis, text);
  }
}

}  // namespace

// The ticks placed one way for all: at their marks when three or more have
// one; else at their middles, moved by the offset the marks show (Shifted);
// else at the labels' middles, and with two marks only (the ends of a
// frame, say) through those two, when the middles' fit puts them within a
// few pixels of where they are and they are the outermost labels (the
// middles alone refused where they place the axis too loosely).
core::AxisCalibration FitPlaced(const std::vector<Placed>& placed, const std::string& axis, double from, double to) {
  std::string why;
  // Pixels count from the top: a y axis's values fall as they grow.
  const bool bRising = axis == "x";
  std::vector<Tick> m, middles;
  for (const Placed& p : placed) {
    if (p.mark) m.push_back({*p.mark, p.value});
    middles.push_back({p.middle, p.value});
  }
  if (m.size() >= static_cast<std::size_t>(kLeastTicks))
    if (const auto fit = FitAxis(m, bRising, &why)) return *fit;
  const std::optional<core::AxisCalibration> fit = FitAxis(middles, bRising, &why);
  if (!fit) throw Unreadable(axis, why);
  if (const std::optional<std::vector<Tick>> shifted = Shifted(placed))
    if (const auto moved = FitAxis(*shifted, bRising, nullptr); moved && moved->bLog == fit->bLog) return *moved;
  const bool bTwo = m.size() == 2 && m[0].value != m[1].value && std::abs(m[1].pixel - m[0].pixel) >= 1 &&
                    (!fit->bLog || (m[0].value > 0 && m[1].value > 0)) && Outermost(m, middles);
  if (bTwo) {
    const double near = std::max(3.0, 0.05 * std::abs(m[1].pixel - m[0].pixel));
    auto agrees = [&](const Tick& t) { return std::abs(PixelOf(*fit, t.value) - t.pixel) <= near; };
    if (agrees(m[0]) && agrees(m[1])) return {m[0].value, m[0].pixel, m[1].value, m[1].pixel, fit->bLog};
  }
  CheckMiddlesPlace(placed, *fit, axis, from, to);
  return *fit;
}

}  // namespace axes
