// Connected components by a flood fill of each pen's stroke pixels.
#include "curves/Components.h"

#include <algorithm>

namespace curves {

Pieces FindComponents(const Labels& l) {
  Pieces p;
  // -1 also means not yet visited, so the scan starts a fill only at pixels that no earlier piece
  // took.
  p.of.assign(l.pen.size(), -1);
  std::vector<std::size_t> stack;
  for (int y = 0; y < l.height; ++y)
    for (int x = 0; x < l.width; ++x) {
      const std::size_t start = l.Index(x, y);
      const int pen = l.pen[start];
      if (pen < 0 || p.of[start] >= 0 || !l.Is(start, pen)) continue;
      // The id is the index that c gets when pushed after its fill, so components must not grow in
      // between.
      const int id = static_cast<int>(p.components.size());
      // The count starts at 0 because the start pixel is counted when it comes off the stack.
      Component c{pen, x, y, x, y, 0};
      stack.assign(1, start);
      p.of[start] = id;
      while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        const int cx = static_cast<int>(i % static_cast<std::size_t>(l.width)), cy = static_cast<int>(i / static_cast<std::size_t>(l.width));
        ++c.nPixels;
        c.x0 = std::min(c.x0, cx), c.x1 = std::max(c.x1, cx), c.y0 = std::min(c.y0, cy), c.y1 = std::max(c.y1, cy);
        for (int v = std::max(0, cy - 1); v <= std::min(l.height - 1, cy + 1); ++v)
          for (int u = std::max(0, cx - 1); u <= std::min(l.width - 1, cx + 1); ++u) {
            const std::size_t j = l.Index(u, v);
            // Marked when pushed, not when popped: a pixel with several neighbours in the piece is
            // stacked and counted once.
            if (p.of[j] < 0 && l.Is(j, pen)) p.of[j] = id, stack.push_back(j);
          }
      }
      p.components.push_back(c);
    }
  return p;
}

}  // namespace curves
