// Pooling a picture's rows into the raster the curves are looked for in.
#include "curves/Raster.h"

#include <algorithm>
#include <cstring>

#include "curves/Bands.h"
#include "trace/HugePages.h"

namespace curves {

namespace {

// Luminance as a small integer, 0 .. 255 * 256.
inline int Light(std::uint32_t c) {
  return 77 * static_cast<int>(c & 0xFF) + 150 * static_cast<int>((c >> 8) & 0xFF) +
         29 * static_cast<int>((c >> 16) & 0xFF);
}

// Blocks compared with the row above at a time.
constexpr int kPiece = 16;

}  // namespace

int ScaleFor(int width, int height) {
  const int longer = std::max(width, height);
  return longer <= kLargest ? 1 : (longer + kLargest - 1) / kLargest;
}

namespace {

// The darkest and the lightest pixel of every block; which one is kept is
// known once the paper's kind is.
struct Extremes {
  std::vector<std::uint32_t> dark, light;
};

// The extremes of the blocks in block rows by0 .. by1 - 1, from row(y) for
// their picture rows in order. Blocks of other rows are not touched: bands
// of whole block rows are pooled apart, on threads at once.
template <class RowOf>
void PoolBand(RowOf row, int width, int height, const Raster& r, int by0, int by1, Extremes& out) {
  const int s = r.scale;
  std::vector<int> lo(static_cast<std::size_t>(r.width)), hi(static_cast<std::size_t>(r.width));
  std::vector<std::uint32_t> before(static_cast<std::size_t>(width));
  std::uint32_t* dark = out.dark.data();
  std::uint32_t* light = out.light.data();
  for (int y = by0 * s; y < std::min(height, by1 * s); ++y) {
    const std::uint32_t* pixels = row(y);
    const std::size_t at = static_cast<std::size_t>(y / s) * static_cast<std::size_t>(r.width);
    const bool bFirst = y % s == 0;
    if (bFirst) {
      std::fill(lo.begin(), lo.end(), 1 << 30);
      std::fill(hi.begin(), hi.end(), -1);
    }
    // Below a block's first row, pixels as in the row above change nothing:
    // pieces of kPiece blocks that are are passed over.
    for (int bx = 0; bx < r.width; ++bx) {
      const int x0 = bx * s, x1 = std::min(width, (bx + 1) * s);
      if (!bFirst && bx % kPiece == 0) {
        const int end = std::min(width, (bx + kPiece) * s);
        if (std::memcmp(pixels + x0, before.data() + x0, static_cast<std::size_t>(end - x0) * sizeof *pixels) == 0) {
          bx += kPiece - 1;
          continue;
        }
      }
      int& l = lo[static_cast<std::size_t>(bx)];
      int& h = hi[static_cast<std::size_t>(bx)];
      // Paper is mostly pixels of one colour: those take one test.
      std::uint32_t differ = 0;
      for (int x = x0 + 1; x < x1; ++x) differ |= (pixels[x] ^ pixels[x0]) & 0xFFFFFF;
      for (int x = x0; x < (differ ? x1 : x0 + 1); ++x) {
        const std::uint32_t c = pixels[x] & 0xFFFFFF;
        const int v = Light(c);
        if (v < l) l = v, dark[at + static_cast<std::size_t>(bx)] = c;
        if (v > h) h = v, light[at + static_cast<std::size_t>(bx)] = c;
      }
    }
    std::memcpy(before.data(), pixels, static_cast<std::size_t>(width) * sizeof *pixels);
  }
}

bool Held(const Rows& rows) {
  std::vector<std::uint32_t> scratch(static_cast<std::size_t>(rows.Width()));
  return rows.Height() > 0 && rows.RowAt(0, scratch.data()) != nullptr;
}

}  // namespace

Raster PoolRows(Rows& rows) {
  const std::uint64_t nPixels = static_cast<std::uint64_t>(rows.Width()) * static_cast<std::uint64_t>(rows.Height());
  return PoolRows(rows, Held(rows) ? BandThreads(nPixels) : 1);
}

Raster PoolRows(Rows& rows, int nThreads) {
  Raster r;
  const int width = rows.Width(), height = rows.Height();
  r.scale = ScaleFor(width, height);
  const int s = r.scale;
  r.width = (width + s - 1) / s;
  r.height = (height + s - 1) / s;
  const std::size_t n = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
  if (s == 1) {
    r.pixels.resize(n);
    for (int y = 0; y < height; ++y)
      std::memcpy(r.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                  rows.Next(), static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    for (std::uint32_t& p : r.pixels) p &= 0xFFFFFF;
    return r;
  }
  Extremes e;
  trace::ResizeOnHugePages(e.dark, n);
  trace::ResizeOnHugePages(e.light, n);
  if (nThreads > 1 && Held(rows)) {
    // Bands of whole block rows, apart from each other.
    InBands(height, s, nThreads, [&](int y0, int y1) {
      std::vector<std::uint32_t> scratch(static_cast<std::size_t>(width));
      PoolBand([&](int y) { return rows.RowAt(y, scratch.data()); }, width, height, r, y0 / s, (y1 + s - 1) / s, e);
    });
  } else {
    PoolBand([&rows](int) { return rows.Next(); }, width, height, r, 0, r.height, e);
  }
  std::vector<std::uint32_t>& dark = e.dark;
  std::vector<std::uint32_t>& light = e.light;
  // Light paper when most blocks' lightest pixels are light.
  std::vector<int> keys;
  for (std::size_t i = 0; i < light.size(); i += 7) keys.push_back(Light(light[i]));
  std::nth_element(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(keys.size() / 2), keys.end());
  const bool bLightPaper = keys[keys.size() / 2] >= 110 * 256;
  r.pixels = bLightPaper ? std::move(dark) : std::move(light);
  return r;
}

}  // namespace curves
