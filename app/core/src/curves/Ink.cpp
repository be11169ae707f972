// The paper from the tiles of trace::Background, the ink beyond its noise.
#include "curves/Ink.h"

#include <algorithm>
#include <cmath>

#include "curves/Bands.h"
#include "trace/HugePages.h"
#include "trace/Samples.h"

namespace curves {

namespace {

// Ink stands out at least this much from clean paper (sRGB distance), and
// this many times the paper's typical deviation from noisy paper.
constexpr float kLeast = 30.0f;
constexpr float kNoiseTimes = 3.0f;
// The paper's hue varies by less than this (sRGB units).
constexpr float kOtherHue = 15.0f;
constexpr int kHueStep = 8;

// How far apart the hues of two colours are: their channels' offsets from
// their own mean, compared.
float Hue(const Rgb& a, const Rgb& b) {
  const float ma = (a.r + a.g + a.b) / 3, mb = (b.r + b.g + b.b) / 3;
  return std::sqrt(Distance2({a.r - ma, a.g - ma, a.b - ma}, {b.r - mb, b.g - mb, b.b - mb}));
}

}  // namespace

Ink FindInk(const Raster& raster) {
  Ink ink;
  const int w = raster.width, h = raster.height;
  trace::Samples samples(w, h);
  for (int y = 0; y < h; ++y) samples.Add(raster.Row(y), y);
  const trace::Background background(samples);
  const std::size_t n = raster.pixels.size();
  trace::ResizeOnHugePages(ink.paper, n);
  trace::ResizeOnHugePages(ink.contrast, n);
  const Rgb typical = background.Typical();
  // Rows apart from each other: in bands at once where cores are idle.
  const std::uint64_t nPictured = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(raster.scale * raster.scale);
  InBands(h, 1, BandThreads(nPictured), [&](int y0, int y1) {
  for (int y = y0; y < y1; ++y) {
    const trace::Background::RowPaper paper(background, y);
    bool bOtherHue = false;
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
      // Uneven light darkens the paper evenly in all three channels; paper
      // of another hue than the rest is a filled area's, not paper. The
      // paper changes slowly: its hue is looked at every few pixels.
      const Rgb local = paper.At(x);
      if (x % kHueStep == 0) bOtherHue = Hue(local, typical) > kOtherHue;
      const Rgb b = bOtherHue ? typical : local;
      ink.paper[i] = b;
      ink.contrast[i] = std::sqrt(Distance2(trace::ToRgb(raster.pixels[i]), b));
    }
  }
  });
  const Rgb t = background.Typical();
  ink.bDarkPaper = t.r + t.g + t.b < 3 * 110;
  // The paper's noise: the median contrast, most pixels being paper.
  std::vector<float> c;
  for (std::size_t i = 0; i < n; i += 3) c.push_back(ink.contrast[i]);
  if (!c.empty()) {
    std::nth_element(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(c.size() / 2), c.end());
    ink.noise = c[c.size() / 2];
  }
  ink.threshold = std::max(kLeast, kNoiseTimes * ink.noise + 15.0f);
  return ink;
}

}  // namespace curves
