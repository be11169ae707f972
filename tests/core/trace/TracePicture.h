// Small pictures for the tests of the tracer's parts: one colour of paper,
// rectangles and single pixels painted on it, and its samples as the tracer
// gathers them.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/Picture.h"
#include "trace/Samples.h"

struct Picture {
  int width, height;
  std::vector<std::uint32_t> pixels;  // 0x00BBGGRR, row-major, top row first

  Picture(int w, int h, std::uint32_t paper = 0xFFFFFF)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), paper) {}

  std::uint32_t& At(int x, int y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  void Paint(int x, int y, int w, int h, std::uint32_t colour) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) At(i, j) = colour;
  }
  const std::uint32_t* Row(int y) const {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
  pic::TBitmap Bitmap() const {
    pic::TBitmap b;
    b.Assign(width, height, pixels);
    return b;
  }
  trace::Samples Samples() const {
    trace::Samples s(width, height);
    for (int y = 0; y < height; ++y) s.Add(Row(y), y);
    return s;
  }
};
