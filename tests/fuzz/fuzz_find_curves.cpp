// The curve finder on arbitrary pictures: the first two bytes give the
// width and the height (1 to 64), the rest the pixels' colours from a
// palette of sixteen (so that strokes, lines and text of a few colours
// come up), repeated to fill the picture. Every curve found is traced; each
// trace lies within the picture: its columns, origin and heights.
#include <cmath>
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "core/Curves.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int w = 1 + data[0] % 64, h = 1 + data[1] % 64;
  static const std::uint32_t kPalette[16] = {0xFFFFFF, 0x000000, 0xB4771F, 0x0E7FFF, 0x2CA02C, 0x2827D6,
                                             0xD3D3D3, 0x808080, 0xF0F0F0, 0x202020, 0x00FFFF, 0xFF00FF,
                                             0x303080, 0xE6D8AD, 0x4080FF, 0x1E1E1E};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint8_t b = data[2 + i % (size - 2)];
    pixels[i] = kPalette[(b >> ((i / (size - 2)) % 2 * 4)) & 15];
  }
  pic::TBitmap bitmap;
  bitmap.Assign(w, h, std::move(pixels));
  const curves::Found found = curves::FindCurves(bitmap);
  FUZZ_CHECK(found.plot.x >= 0 && found.plot.y >= 0 && found.plot.x + found.plot.width <= w &&
             found.plot.y + found.plot.height <= h);
  for (std::size_t i = 0; i < found.curves.size() + found.weak.size(); ++i) {
    const trace::TraceResult r = curves::TraceFound(bitmap, found, i);
    const int n = r.trace.GetSize();
    FUZZ_CHECK(r.iOrigin >= 0 && r.iOrigin + n <= w);
    for (int k = 0; k < n; ++k) FUZZ_CHECK(std::isfinite(r.trace[k]) && r.trace[k] >= 0 && r.trace[k] <= h + 1);
  }
  return 0;
}
