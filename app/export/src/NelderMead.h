// Internal to the fit: the downhill simplex search for the least of a
// function of a few variables, with no derivatives needed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace exports {

// The point near start where f is least, found from the simplex of start
// and start moved by step[i] along each axis i, in at most nMost
// evaluations.
template <class F>
std::vector<double> NelderMead(F&& f, std::vector<double> start, const std::vector<double>& step,
                               int nMost) {
  const std::size_t n = start.size();
  std::vector<std::vector<double>> p(n + 1, start);
  for (std::size_t i = 0; i < n; ++i) p[i + 1][i] += step[i];
  std::vector<double> y(n + 1);
  for (std::size_t i = 0; i <= n; ++i) y[i] = f(p[i]);
  int nCalls = int(n) + 1;
  std::vector<std::size_t> order(n + 1);
  auto along = [&](const std::vector<double>& centre, const std::vector<double>& worst, double t) {
    std::vector<double> q(n);
    for (std::size_t i = 0; i < n; ++i) q[i] = centre[i] + t * (worst[i] - centre[i]);
    return q;
  };
  while (nCalls < nMost) {
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return y[a] < y[b]; });
    const std::size_t best = order.front(), worst = order.back(), second = order[n - 1];
    std::vector<double> centre(n, 0.0);
    for (std::size_t k = 0; k <= n; ++k)
      if (k != worst)
        for (std::size_t i = 0; i < n; ++i) centre[i] += p[k][i] / double(n);
    const std::vector<double> reflected = along(centre, p[worst], -1.0);
    const double yReflected = f(reflected);
    ++nCalls;
    if (yReflected < y[best]) {
      const std::vector<double> expanded = along(centre, p[worst], -2.0);
      const double yExpanded = f(expanded);
      ++nCalls;
      if (yExpanded < yReflected) {
        p[worst] = expanded;
        y[worst] = yExpanded;
      } else {
        p[worst] = reflected;
        y[worst] = yReflected;
      }
      continue;
    }
    if (yReflected < y[second]) {
      p[worst] = reflected;
      y[worst] = yReflected;
      continue;
    }
    const bool bOutside = yReflected < y[worst];
    const std::vector<double> contracted = along(centre, p[worst], bOutside ? -0.5 : 0.5);
    const double yContracted = f(contracted);
    ++nCalls;
    if (yContracted < (bOutside ? yReflected : y[worst])) {
      p[worst] = contracted;
      y[worst] = yContracted;
      continue;
    }
    for (std::size_t k = 0; k <= n; ++k) {
      if (k == best) continue;
      for (std::size_t i = 0; i < n; ++i) p[k][i] = p[best][i] + 0.5 * (p[k][i] - p[best][i]);
      y[k] = f(p[k]);
      ++nCalls;
    }
  }
  const auto least = std::min_element(y.begin(), y.end()) - y.begin();
  return p[std::size_t(least)];
}

}  // namespace exports
