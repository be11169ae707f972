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
  return c;
}

}  // namespace axes
