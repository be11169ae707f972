// Labelling the pixels by pen.
#include "curves/Labels.h"

#include <algorithm>
#include <cmath>

namespace curves {

namespace {

// Below this share a pixel is an edge, given to the pen of its neighbours.
constexpr float kEdge = 0.6f;
// A pen is another's rim when this share of its pixels touch the other's
// and its core is a blend of the other's with the paper.
constexpr double kRimTouching = 0.5;
// A thin line's rim: nearly on the line from the paper to the pen (within
// this part of their distance), lighter than it, this share of its pixels
// thin and this share joined to the pen's.
constexpr float kThinOff = 0.1f, kThinMost = 0.9f;
constexpr double kThinShare = 0.7;
constexpr double kThinJoined = 0.6;

std::uint8_t Byte(float share) { return static_cast<std::uint8_t>(std::lround(std::clamp(share, 0.0f, 1.0f) * 255.0f)); }

void LabelByColour(const Raster& raster, const Ink& ink, const std::vector<Pen>& pens, Labels& l) {
  for (std::size_t i = 0; i < raster.pixels.size(); ++i) {
    l.pen[i] = -1, l.share[i] = 0;
    if (!ink.IsInk(i) && ink.contrast[i] < 0.5f * ink.threshold) continue;
    const Blend b = Assign(trace::ToRgb(raster.pixels[i]), ink.paper[i], pens, ink.threshold);
    // Faint pixels count only as the edges of strokes.
    if (b.pen >= 0 && (ink.IsInk(i) || b.share < kEdge)) l.pen[i] = static_cast<std::int8_t>(b.pen), l.share[i] = Byte(b.share);
  }
}

// Edges to the pen of the strong pixels around them that they blend into.
void GiveEdges(const Raster& raster, const Ink& ink, const std::vector<Pen>& pens, Labels& l) {
  const int w = l.width, h = l.height;
  std::vector<std::int8_t> out = l.pen;
  std::vector<std::uint8_t> outShare = l.share;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = l.Index(x, y);
      if (l.pen[i] < 0 || l.Share(i) >= kEdge) continue;
      int counts[kMaxPens] = {};
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u < 0 || v < 0 || u >= w || v >= h) continue;
          const std::size_t j = l.Index(u, v);
          if (l.pen[j] >= 0 && l.Share(j) >= kEdge) ++counts[l.pen[j]];
        }
      int best = -1;
      for (int k = 0; k < static_cast<int>(pens.size()); ++k)
        if (counts[k] > 0 && (best < 0 || counts[k] > counts[best])) best = k;
      if (best < 0 || best == l.pen[i]) continue;
      const float s = ShareOf(trace::ToRgb(raster.pixels[i]), ink.paper[i], pens[static_cast<std::size_t>(best)], ink.threshold);
      if (s > 0.0f) out[i] = static_cast<std::int8_t>(best), outShare[i] = Byte(s);
    }
  l.pen = std::move(out);
  l.share = std::move(outShare);
}

// touching[r][k]: the pixels of pen r with one of pen k within two pixels;
// touching[r][r]: all of r's.
std::vector<std::vector<std::size_t>> Touching(const Labels& l, std::size_t nPens) {
  std::vector<std::vector<std::size_t>> t(nPens, std::vector<std::size_t>(nPens, 0));
  for (int y = 0; y < l.height; ++y)
    for (int x = 0; x < l.width; ++x) {
      const int r = l.pen[l.Index(x, y)];
      if (r < 0) continue;
      std::uint32_t near = 0;
      for (int v = std::max(0, y - 2); v <= std::min(l.height - 1, y + 2); ++v)
        for (int u = std::max(0, x - 2); u <= std::min(l.width - 1, x + 2); ++u)
          if (const int k = l.pen[l.Index(u, v)]; k >= 0) near |= 1u << k;
      near |= 1u << r;
      for (std::size_t k = 0; k < nPens; ++k)
        if (near >> k & 1u) ++t[static_cast<std::size_t>(r)][k];
    }
  return t;
}

// Whether most of pen r's pixels lie on runs of ink at most two pixels
// across, down or along: a thin line's.
bool Thin(const Labels& l, int r) {
  std::size_t n = 0, thin = 0;
  auto ink = [&](int x, int y) { return x >= 0 && y >= 0 && x < l.width && y < l.height && l.pen[l.Index(x, y)] >= 0; };
  for (int y = 0; y < l.height; ++y)
    for (int x = 0; x < l.width; ++x) {
      if (l.pen[l.Index(x, y)] != r) continue;
      ++n;
      const int down = 1 + ink(x, y - 1) + ink(x, y + 1) + (ink(x, y - 1) && ink(x, y - 2)) + (ink(x, y + 1) && ink(x, y + 2));
      const int along = 1 + ink(x - 1, y) + ink(x + 1, y) + (ink(x - 1, y) && ink(x - 2, y)) + (ink(x + 1, y) && ink(x + 2, y));
      thin += std::min(down, along) <= 2;
    }
  return n > 0 && static_cast<double>(thin) >= kThinShare * static_cast<double>(n);
}

// The share of pen r's pixels joined (eight neighbours, through pixels of
// r and k) to a pixel of pen k.
double Joined(const Labels& l, int r, int k) {
  std::vector<std::uint8_t> seen(l.pen.size(), 0);
  std::vector<std::size_t> stack;
  std::size_t n = 0, joined = 0;
  for (std::size_t start = 0; start < l.pen.size(); ++start) {
    if (l.pen[start] != r || seen[start]) continue;
    bool bJoined = false;
    std::size_t count = 0;
    stack.assign(1, start);
    seen[start] = 1;
    while (!stack.empty()) {
      const std::size_t i = stack.back();
      stack.pop_back();
      count += l.pen[i] == r;
      bJoined = bJoined || l.pen[i] == k;
      const int x = static_cast<int>(i % static_cast<std::size_t>(l.width)), y = static_cast<int>(i / static_cast<std::size_t>(l.width));
      for (int v = std::max(0, y - 1); v <= std::min(l.height - 1, y + 1); ++v)
        for (int u = std::max(0, x - 1); u <= std::min(l.width - 1, x + 1); ++u) {
          const std::size_t j = l.Index(u, v);
          if (!seen[j] && (l.pen[j] == r || l.pen[j] == k)) seen[j] = 1, stack.push_back(j);
        }
    }
    n += count;
    joined += bJoined ? count : 0;
  }
  return n > 0 ? static_cast<double>(joined) / static_cast<double>(n) : 0.0;
}

// Pen r is a rim of pen k: its core lies between k's and the paper, and
// its pixels mostly touch k's; or, nearly on the line from the paper to k,
// they are thin and joined to k's (a thin line between two rows).
bool IsRim(const Labels& l, const std::vector<std::vector<std::size_t>>& touching, const Ink& ink,
           const std::vector<Pen>& pens, std::size_t r, std::size_t k, const Rgb& paper) {
  if (ShareOf(pens[r].core, paper, pens[k], ink.threshold) <= 0.0f) return false;
  const std::size_t n = touching[r][r];
  if (n > 0 && static_cast<double>(touching[r][k]) >= kRimTouching * static_cast<double>(n)) return true;
  const Rgb& p = pens[r].core;
  const Rgb& e = pens[k].core;
  const float er = e.r - paper.r, eg = e.g - paper.g, eb = e.b - paper.b;
  const float dr = p.r - paper.r, dg = p.g - paper.g, db = p.b - paper.b;
  const float e2 = er * er + eg * eg + eb * eb;
  const float t = (dr * er + dg * eg + db * eb) / e2;
  const float off2 = dr * dr + dg * dg + db * db - t * t * e2;
  return t <= kThinMost && off2 <= kThinOff * kThinOff * e2 && Thin(l, static_cast<int>(r)) &&
         Joined(l, static_cast<int>(r), static_cast<int>(k)) >= kThinJoined;
}

Rgb TypicalPaper(const Ink& ink) {
  Rgb sum{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < ink.paper.size(); i += 97) sum.r += ink.paper[i].r, sum.g += ink.paper[i].g, sum.b += ink.paper[i].b, ++n;
  const float f = 1.0f / static_cast<float>(std::max<std::size_t>(n, 1));
  return {sum.r * f, sum.g * f, sum.b * f};
}

}  // namespace

Labels LabelPixels(const Raster& raster, const Ink& ink, std::vector<Pen>& pens) {
  Labels l;
  l.width = raster.width, l.height = raster.height;
  l.pen.resize(raster.pixels.size());
  l.share.resize(raster.pixels.size());
  const Rgb paper = TypicalPaper(ink);
  for (bool bMerged = true; bMerged;) {
    LabelByColour(raster, ink, pens, l);
    bMerged = false;
    const auto touching = Touching(l, pens.size());
    for (std::size_t r = pens.size(); r-- > 1 && !bMerged;)
      for (std::size_t k = 0; k < pens.size() && !bMerged; ++k)
        if (k != r && IsRim(l, touching, ink, pens, r, k, paper)) {
          pens[k].nCores += pens[r].nCores;
          pens.erase(pens.begin() + static_cast<std::ptrdiff_t>(r));
          bMerged = true;
        }
  }
  GiveEdges(raster, ink, pens, l);
  return l;
}

}  // namespace curves
