// Finding legend swatches.
#include "curves/Legend.h"

#include <algorithm>

namespace curves {

namespace {

// A swatch is at most this part of the picture's width long.
constexpr double kLongest = 0.25;
// Text beside it: this many ink pixels of other pieces.
constexpr int kText = 4;

bool IsLine(const Component& c) {
  return c.Width() >= 5 && c.Height() <= std::max(3, c.Width() / 3);
}

bool IsMarker(const Component& c, int width, int height) {
  const int most = std::max(4, std::min(width, height) / 15);
  return c.Width() >= 2 && c.Height() >= 2 && c.Width() <= most && c.Height() <= most &&
         c.Width() <= 2 * c.Height() && c.Height() <= 2 * c.Width();
}

// The ink pixels in the box that could be letters: of no piece of the
// swatch's pen as wide as most of the swatch (itself, the next dash of a
// dashed curve).
int Count(const Labels& l, const Pieces& p, const Ink& ink, int id, int x0, int y0, int x1, int y1) {
  const Component& swatch = p.components[static_cast<std::size_t>(id)];
  int n = 0;
  for (int y = std::max(0, y0); y <= std::min(l.height - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(l.width - 1, x1); ++x) {
      const std::size_t i = l.Index(x, y);
      if (!ink.IsInk(i)) continue;
      const int of = p.of[i];
      if (of >= 0) {
        const Component& c = p.components[static_cast<std::size_t>(of)];
        if (c.pen == swatch.pen && 5 * c.Width() >= 3 * swatch.Width()) continue;
      }
      ++n;
    }
  return n;
}

// The stroke pixels of the swatch's pen in the box, but its own.
int OwnPen(const Labels& l, const Pieces& p, int id, int x0, int y0, int x1, int y1) {
  const int pen = p.components[static_cast<std::size_t>(id)].pen;
  int n = 0;
  for (int y = std::max(0, y0); y <= std::min(l.height - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(l.width - 1, x1); ++x) {
      const std::size_t i = l.Index(x, y);
      n += p.of[i] != id && l.Is(i, pen);
    }
  return n;
}

}  // namespace

int SetLegendAside(Labels& l, const Pieces& p, const Ink& ink) {
  int n = 0;
  for (std::size_t id = 0; id < p.components.size(); ++id) {
    const Component& c = p.components[id];
    const bool bLine = IsLine(c) && c.Width() <= kLongest * l.width;
    if (!bLine && !IsMarker(c, l.width, l.height)) continue;
    // The text's height: a swatch is some two letters long, a marker about
    // one letter high.
    const int letter = bLine ? std::max(3, c.Width() / 2) : std::max(3, c.Height() * 3 / 2);
    const int yc = (c.y0 + c.y1) / 2;
    const int idn = static_cast<int>(id);
    // Alone in its pen's colour: no dash of a dashed curve, no marker of a
    // row of them.
    const int margin = bLine ? std::max(3, c.Width() * 4 / 5) : std::max(4, c.Width());
    if (OwnPen(l, p, idn, c.x0 - margin, yc - letter, c.x1 + margin, yc + letter) > 0) continue;
    // Letters reach above and below the swatch's own rows, where the next
    // dash of a dashed curve does not.
    const int gap = std::max(2, letter / 3);
    const int x0 = c.x1 + gap, x1 = c.x1 + gap + 2 * letter;
    if (Count(l, p, ink, idn, x0, yc - letter / 2 - 1, x1, c.y0 - 1) +
            Count(l, p, ink, idn, x0, c.y1 + 1, x1, yc + letter / 2 + 1) <
        kText)
      continue;
    for (int y = c.y0; y <= c.y1; ++y)
      for (int x = c.x0; x <= c.x1; ++x)
        if (p.of[l.Index(x, y)] == idn) l.pen[l.Index(x, y)] = kLegend;
    ++n;
  }
  return n;
}

}  // namespace curves
