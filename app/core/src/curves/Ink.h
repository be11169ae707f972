// The paper under every pixel of the raster and how far each pixel stands
// out from it: ink is what stands out beyond the paper's own noise.
#pragma once

#include <cstdint>
#include <vector>

#include "curves/Raster.h"
#include "trace/Background.h"

namespace curves {

using trace::Rgb;

struct Ink {
  std::vector<Rgb> paper;       // per raster pixel
  std::vector<float> contrast;  // sRGB distance from the paper, per pixel
  float threshold = 0;          // ink from this contrast on
  float noise = 0;              // the paper's typical contrast with itself
  bool bDarkPaper = false;

  bool IsInk(std::size_t i) const { return contrast[i] >= threshold; }
};

Ink FindInk(const Raster& raster);

inline float Distance2(const Rgb& a, const Rgb& b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

}  // namespace curves
