#include "Components.h"

#include <algorithm>
#include <numeric>

namespace axes {

void Box::Add(const Box& b) {
  if (right < left) {
    *this = b;
    return;
  }
  left = std::min(left, b.left), top = std::min(top, b.top);
  right = std::max(right, b.right), bottom = std::max(bottom, b.bottom);
}

namespace {

std::int32_t Root(std::vector<std::int32_t>& parent, std::int32_t i) {
  while (parent[static_cast<std::size_t>(i)] != i) {
    parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    i = parent[static_cast<std::size_t>(i)];
  }
  return i;
}

// The component that the ray from (x, y) by (dx, dy) meets first, within
// reach steps, other than own; -1 for none.
std::int32_t FirstMet(const Grey& g, const Components& c, int x, int y, int dx, int dy, int reach, std::int32_t own) {
  for (int k = 0; k < reach; ++k, x += dx, y += dy) {
    if (x < 0 || y < 0 || x >= g.width || y >= g.height) return -1;
    const std::int32_t l = c.label[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) + static_cast<std::size_t>(x)];
    if (l >= 0 && l != own) return l;
  }
  return -1;
}

// The component that closely rings component i on all four sides (the
// outline of a zero around its dot or slash), or -1.
std::int32_t RingOf(const Grey& g, const Components& c, std::int32_t i) {
  const Box& a = c.boxes[static_cast<std::size_t>(i)];
  const int size = std::max(a.Width(), a.Height()), reach = 3 * size + 4;
  const int cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
  const std::int32_t ring = FirstMet(g, c, a.left - 1, cy, -1, 0, reach, i);
  if (ring < 0 || FirstMet(g, c, a.right + 1, cy, 1, 0, reach, i) != ring ||
      FirstMet(g, c, cx, a.top - 1, 0, -1, reach, i) != ring || FirstMet(g, c, cx, a.bottom + 1, 0, 1, reach, i) != ring)
    return -1;
  const Box& r = c.boxes[static_cast<std::size_t>(ring)];
  // A glyph's size: no frame around a whole label or plot.
  const bool bClose = r.Width() <= 8 * size + 8 && r.Height() <= 8 * size + 8;
  return bClose && r.left < a.left && r.right > a.right && r.top < a.top && r.bottom > a.bottom ? ring : -1;
}

// Pieces inside a glyph's outline made one with it, so that a glyph is one
// component: a dotted or slashed zero is one zero.
void FoldRinged(const Grey& g, Components& c) {
  const std::int32_t n = static_cast<std::int32_t>(c.boxes.size());
  std::vector<std::int32_t> into(static_cast<std::size_t>(n));
  std::iota(into.begin(), into.end(), 0);
  bool bAny = false;
  for (std::int32_t i = 0; i < n; ++i)
    if (const std::int32_t ring = RingOf(g, c, i); ring >= 0) into[static_cast<std::size_t>(i)] = ring, bAny = true;
  if (!bAny) return;
  // Rings in rings fold into the outermost; then the components renumbered.
  auto at = [](std::vector<std::int32_t>& v, std::int32_t i) -> std::int32_t& { return v[static_cast<std::size_t>(i)]; };
  for (std::int32_t i = 0; i < n; ++i)
    while (at(into, i) != at(into, at(into, i))) at(into, i) = at(into, at(into, i));
  std::vector<std::int32_t> number(static_cast<std::size_t>(n), -1);
  std::vector<Box> boxes;
  for (std::int32_t i = 0; i < n; ++i)
    if (at(into, i) == i) {
      at(number, i) = static_cast<std::int32_t>(boxes.size());
      boxes.push_back(c.boxes[static_cast<std::size_t>(i)]);
    }
  for (std::int32_t& l : c.label)
    if (l >= 0) l = at(number, at(into, l));
  c.boxes = std::move(boxes);
}

}  // namespace

Components FindComponents(const Grey& g) {
  Components c;
  const std::size_t n = g.v.size(), w = static_cast<std::size_t>(g.width);
  c.label.assign(n, -1);
  std::vector<std::int32_t> parent;
  auto unite = [&](std::int32_t a, std::int32_t b) {
    a = Root(parent, a), b = Root(parent, b);
    if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
  };
  // One pass giving provisional labels joined with the neighbours above and
  // to the left, then every label its root's.
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
      if (g.v[i] >= kInk) continue;
      std::int32_t mine = -1;
      const int dx[] = {-1, -1, 0, 1}, dy[] = {0, -1, -1, -1};
      for (int k = 0; k < 4; ++k) {
        const int nx = x + dx[k], ny = y + dy[k];
        if (nx < 0 || ny < 0 || nx >= g.width) continue;
        const std::int32_t other = c.label[static_cast<std::size_t>(ny) * w + static_cast<std::size_t>(nx)];
        if (other < 0) continue;
        if (mine < 0) mine = other;
        else unite(mine, other);
      }
      if (mine < 0) {
        mine = static_cast<std::int32_t>(parent.size());
        parent.push_back(mine);
      }
      c.label[i] = mine;
    }
  std::vector<std::int32_t> index(parent.size(), -1);
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      std::int32_t& l = c.label[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)];
      if (l < 0) continue;
      const std::int32_t r = Root(parent, l);
      if (index[static_cast<std::size_t>(r)] < 0) {
        index[static_cast<std::size_t>(r)] = static_cast<std::int32_t>(c.boxes.size());
        c.boxes.push_back(Box{x, y, x, y});
      }
      l = index[static_cast<std::size_t>(r)];
      c.boxes[static_cast<std::size_t>(l)].Add(Box{x, y, x, y});
    }
  FoldRinged(g, c);
  return c;
}

}  // namespace axes
