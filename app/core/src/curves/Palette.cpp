// Clustering the cores' colours; a pixel's pen.
#include "curves/Palette.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace curves {

namespace {

constexpr double kCell = 6.0;     // L*a*b* cell size for counting cores
constexpr double kRadius = 13.0;  // a cluster's reach around its centre
constexpr double kMerge = 10.0;   // clusters this near are one
// The smallest cluster: of all cores, and at all.
constexpr double kLeastShare = 0.002;
constexpr int kLeastCores = 6;

// Off the paper-pen line by at most this part of their distance; the share
// within these bounds.
constexpr float kOff = 0.2f;
constexpr float kLeastShareOfPen = 0.12f;
constexpr float kMostShareOfPen = 1.4f;

struct Core {
  colour::Lab lab;
  Rgb rgb;
  float contrast;
};

std::uint32_t Pack(const Rgb& c) {
  auto ch = [](float v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return ch(c.r) | ch(c.g) << 8 | ch(c.b) << 16;
}

// The cores: ink at least as far from the paper as both neighbours across
// it, down or along.
std::vector<Core> Cores(const Raster& raster, const Ink& ink) {
  std::vector<Core> cores;
  const int w = raster.width, h = raster.height;
  std::map<std::uint32_t, colour::Lab> labs;
  auto c = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
    return ink.contrast[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
      if (!ink.IsInk(i)) continue;
      const float v = ink.contrast[i];
      if (!((v >= c(x, y - 1) && v >= c(x, y + 1)) || (v >= c(x - 1, y) && v >= c(x + 1, y)))) continue;
      const std::uint32_t p = raster.pixels[i];
      auto it = labs.find(p);
      if (it == labs.end()) it = labs.emplace(p, colour::ToLab(p)).first;
      cores.push_back({it->second, trace::ToRgb(p), v});
    }
  return cores;
}

double Distance(const colour::Lab& a, const colour::Lab& b) { return colour::DeltaE76(a, b); }

}  // namespace

std::vector<Pen> FindPens(const Raster& raster, const Ink& ink) {
  const std::vector<Core> cores = Cores(raster, ink);
  if (cores.empty()) return {};
  std::map<std::tuple<int, int, int>, std::vector<std::size_t>> cells;
  for (std::size_t i = 0; i < cores.size(); ++i)
    cells[{static_cast<int>(std::floor(cores[i].lab.L / kCell)), static_cast<int>(std::floor(cores[i].lab.a / kCell)),
           static_cast<int>(std::floor(cores[i].lab.b / kCell))}]
        .push_back(i);
  std::vector<std::uint8_t> claimed(cores.size(), 0);
  const int least = std::max(kLeastCores, static_cast<int>(kLeastShare * static_cast<double>(cores.size())));
  std::vector<Pen> pens;
  while (pens.size() < kMaxPens) {
    // The fullest cell of unclaimed cores seeds a cluster.
    const std::vector<std::size_t>* seed = nullptr;
    std::size_t most = 0;
    for (const auto& [key, members] : cells) {
      std::size_t n = 0;
      for (std::size_t i : members) n += claimed[i] == 0;
      if (n > most) most = n, seed = &members;
    }
    if (!seed) break;
    colour::Lab centre{};
    for (std::size_t i : *seed)
      if (!claimed[i]) centre.L += cores[i].lab.L / static_cast<double>(most), centre.a += cores[i].lab.a / static_cast<double>(most),
                       centre.b += cores[i].lab.b / static_cast<double>(most);
    // Its centre moved to the mean of the cores around it, a few times.
    std::vector<std::size_t> members;
    for (int round = 0; round < 4; ++round) {
      members.clear();
      colour::Lab sum{};
      for (const auto& [key, cell] : cells) {
        const colour::Lab middle{(std::get<0>(key) + 0.5) * kCell, (std::get<1>(key) + 0.5) * kCell,
                                 (std::get<2>(key) + 0.5) * kCell};
        if (Distance(middle, centre) > kRadius + kCell) continue;  // no core of it is near
        for (std::size_t i : cell)
          if (!claimed[i] && Distance(cores[i].lab, centre) <= kRadius) {
            members.push_back(i);
            sum.L += cores[i].lab.L, sum.a += cores[i].lab.a, sum.b += cores[i].lab.b;
          }
      }
      if (members.empty()) break;
      const double n = static_cast<double>(members.size());
      centre = {sum.L / n, sum.a / n, sum.b / n};
    }
    if (members.empty()) {  // the seed's own cores drifted off: claim them
      for (std::size_t i : *seed) claimed[i] = 1;
      continue;
    }
    for (std::size_t i : members) claimed[i] = 1;
    if (static_cast<int>(members.size()) < least) continue;
    // The core colour: the mean of the stronger half of the members.
    std::vector<float> strengths;
    for (std::size_t i : members) strengths.push_back(cores[i].contrast);
    std::nth_element(strengths.begin(), strengths.begin() + static_cast<std::ptrdiff_t>(strengths.size() / 2), strengths.end());
    const float median = strengths[strengths.size() / 2];
    Rgb sum{};
    int n = 0;
    for (std::size_t i : members)
      if (cores[i].contrast >= median) sum.r += cores[i].rgb.r, sum.g += cores[i].rgb.g, sum.b += cores[i].rgb.b, ++n;
    const Rgb core{sum.r / static_cast<float>(n), sum.g / static_cast<float>(n), sum.b / static_cast<float>(n)};
    const colour::Lab lab = colour::ToLab(Pack(core));
    bool bMerged = false;
    for (Pen& p : pens)
      if (Distance(p.lab, lab) < kMerge) {
        p.nCores += static_cast<int>(members.size());
        bMerged = true;
        break;
      }
    if (!bMerged) pens.push_back({core, lab, static_cast<int>(members.size()), median});
  }
  std::stable_sort(pens.begin(), pens.end(), [](const Pen& a, const Pen& b) { return a.nCores > b.nCores; });
  return pens;
}

float ShareOf(const Rgb& p, const Rgb& b, const Pen& pen, float threshold) {
  const float er = pen.core.r - b.r, eg = pen.core.g - b.g, eb = pen.core.b - b.b;
  const float e2 = er * er + eg * eg + eb * eb;
  if (e2 < threshold * threshold) return 0.0f;  // the pen on paper of its own colour
  const float dr = p.r - b.r, dg = p.g - b.g, db = p.b - b.b;
  const float dot = dr * er + dg * eg + db * eb;
  if (dot <= 0.0f) return 0.0f;
  const float t = dot / e2;
  const float off2 = dr * dr + dg * dg + db * db - dot * t;
  if (t < kLeastShareOfPen || t > kMostShareOfPen || off2 > kOff * kOff * e2) return 0.0f;
  return std::min(t, 1.0f);
}

Blend Assign(const Rgb& p, const Rgb& b, const std::vector<Pen>& pens, float threshold) {
  Blend best;
  float bestCost = 1e30f;
  const float dr = p.r - b.r, dg = p.g - b.g, db = p.b - b.b;
  const float d2 = dr * dr + dg * dg + db * db;
  for (std::size_t k = 0; k < pens.size(); ++k) {
    const Pen& pen = pens[k];
    const float er = pen.core.r - b.r, eg = pen.core.g - b.g, eb = pen.core.b - b.b;
    const float e2 = er * er + eg * eg + eb * eb;
    if (e2 < threshold * threshold) continue;
    const float dot = dr * er + dg * eg + db * eb;
    if (dot <= 0.0f) continue;
    const float t = dot / e2;
    const float off2 = d2 - dot * t;
    if (t < kLeastShareOfPen || t > kMostShareOfPen || off2 > kOff * kOff * e2) continue;
    // Off the line, and short of the pen or beyond it, both in parts of the
    // pen's distance from the paper.
    const float cost = off2 / e2 + 0.25f * (1.0f - t) * (1.0f - t);
    if (cost < bestCost) bestCost = cost, best = {static_cast<int>(k), std::min(t, 1.0f)};
  }
  return best;
}

}  // namespace curves
