// Rows of pixels in the decoders' layouts expanded into 0x00BBGGRR words.
#include <cstring>

#include "BmpBytes.h"
#include "picture/Picture.h"

namespace pic {
namespace {

// Expanding rows is much of the time spent reading a picture; the compiler
// vectorises these loops well for AVX2, chosen at run time where the
// processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define PIXEL_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PIXEL_VECTOR_CLONES
#endif

// Pixels of kBytes bytes, blue, green, red first, into 0x00BBGGRR.
template <int kBytes>
inline void ExpandBgr(const std::uint8_t* __restrict pRow, int iWidth,
                      std::uint32_t* __restrict pOut) {
  for (int x = 0; x < iWidth; ++x)
    pOut[x] = bmp::Rgb(pRow[kBytes * x + 2], pRow[kBytes * x + 1], pRow[kBytes * x]);
}

// Plain functions: clang clones no templates.
PIXEL_VECTOR_CLONES void ExpandBgr24(const std::uint8_t* pRow, int iWidth, std::uint32_t* pOut) {
  ExpandBgr<3>(pRow, iWidth, pOut);
}

PIXEL_VECTOR_CLONES void ExpandBgr32(const std::uint8_t* pRow, int iWidth, std::uint32_t* pOut) {
  ExpandBgr<4>(pRow, iWidth, pOut);
}

PIXEL_VECTOR_CLONES void ExpandRgb24(const std::uint8_t* __restrict pRow, int iWidth,
                                     std::uint32_t* __restrict pOut) {
  for (int x = 0; x < iWidth; ++x) pOut[x] = bmp::Rgb(pRow[3 * x], pRow[3 * x + 1], pRow[3 * x + 2]);
}

PIXEL_VECTOR_CLONES void ExpandRgbx32(const std::uint8_t* __restrict pRow, int iWidth,
                                      std::uint32_t* __restrict pOut) {
  for (int x = 0; x < iWidth; ++x) {
    std::uint32_t v;
    std::memcpy(&v, pRow + 4 * x, 4);
    pOut[x] = v & 0xFFFFFF;
  }
}

}  // namespace

void ExpandPixels(PixelRow row, int iWidth, std::uint32_t* pOut) {
  switch (row.eLayout) {
    case PixelLayout::kBgr24: ExpandBgr24(row.pBytes, iWidth, pOut); break;
    case PixelLayout::kBgrx32: ExpandBgr32(row.pBytes, iWidth, pOut); break;
    case PixelLayout::kRgbx32: ExpandRgbx32(row.pBytes, iWidth, pOut); break;
    case PixelLayout::kRgb24: ExpandRgb24(row.pBytes, iWidth, pOut); break;
  }
}

}  // namespace pic
