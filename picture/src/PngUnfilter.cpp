// PNG's five row filters undone.
#include "PngUnfilter.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pic {

namespace {

void Sub(std::uint8_t* row, std::size_t n, int bpp) {
  // Runs left to right because each byte adds the already restored byte one pixel back; the first
  // bpp bytes have no left neighbour and stay as they are. Sums wrap modulo 256: 200 + 100 gives
  // 44.
  for (std::size_t i = static_cast<std::size_t>(bpp); i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - static_cast<std::size_t>(bpp)]);
}

// __restrict promises that row and prior do not overlap, so the loop may be vectorised.
void Up(std::uint8_t* __restrict row, const std::uint8_t* __restrict prior, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
}

void Average(std::uint8_t* row, const std::uint8_t* prior, std::size_t n, int bpp) {
  // Bytes of the first pixel average with a left neighbour of 0; k is capped at n for a row
  // shorter than one pixel.
  const std::size_t k = static_cast<std::size_t>(bpp) < n ? static_cast<std::size_t>(bpp) : n;
  for (std::size_t i = 0; i < k; ++i) row[i] = static_cast<std::uint8_t>(row[i] + (prior[i] >> 1));
  // The sum is taken in int, so its ninth bit survives the halving: (255 + 255) >> 1 is 255.
  for (std::size_t i = k; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - static_cast<std::size_t>(bpp)] + prior[i]) >> 1));
}

// The predictor: of left a, above b and above left c, the one nearest to
// a + b - c, ties to a, then b.
inline int Predict(int a, int b, int c) {
  // These are the distances from a + b - c with the terms cancelled. For a = 10, b = 20, c = 12
  // they are 8, 2 and 6, so b is chosen.
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

void PaethBytes(std::uint8_t* row, const std::uint8_t* prior, std::size_t from, std::size_t n, int bpp) {
  for (std::size_t i = from; i < n; ++i) {
    const int a = i >= static_cast<std::size_t>(bpp) ? row[i - static_cast<std::size_t>(bpp)] : 0;
    const int c = i >= static_cast<std::size_t>(bpp) ? prior[i - static_cast<std::size_t>(bpp)] : 0;
    row[i] = static_cast<std::uint8_t>(row[i] + Predict(a, prior[i], c));
  }
}

#if defined(__SSE2__)
// A pixel of 3 or 4 bytes into the low 16-bit lanes, and back.
template <int kBytes>
inline __m128i Load(const std::uint8_t* p) {
  std::uint32_t v = 0;
  // Copies just kBytes, so a last pixel of 3 bytes is not read past the row's end; the fourth lane
  // stays 0.
  std::memcpy(&v, p, kBytes);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
}

template <int kBytes>
inline void Store(std::uint8_t* p, __m128i v) {
  const std::uint32_t u = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
  // Writing a fourth byte for a 3-byte pixel would overwrite the next pixel's still filtered data.
  std::memcpy(p, &u, kBytes);
}

inline __m128i Abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }

// Each mask lane must be all ones or all zeros, as the comparisons give it.
inline __m128i Choose(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Every byte of a pixel at once: the predictor's ties as Predict has them.
template <int kBytes>
void PaethPixels(std::uint8_t* row, const std::uint8_t* prior, std::size_t n) {
  const __m128i kByte = _mm_set1_epi16(0xFF);
  __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
  for (std::size_t i = 0; i < n; i += kBytes) {
    const __m128i b = Load<kBytes>(prior + i), d = Load<kBytes>(row + i);
    // Differences lie within -255 .. 255 and their sum within -510 .. 510, so 16-bit lanes hold
    // them exactly.
    const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
    const __m128i pa = Abs16(bc), pb = Abs16(ac), pc = Abs16(_mm_add_epi16(bc, ac));
    const __m128i least = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
    const __m128i nearest =
        Choose(_mm_cmpeq_epi16(least, pa), a, Choose(_mm_cmpeq_epi16(least, pb), b, c));
    // Masking wraps the sum before Store, whose packing would saturate 300 to 255 instead of
    // giving 44. The result is also the next pixel's left neighbour.
    a = _mm_and_si128(_mm_add_epi16(d, nearest), kByte);
    c = b;
    Store<kBytes>(row + i, a);
  }
}
#endif

void Paeth(std::uint8_t* row, const std::uint8_t* prior, std::size_t n, int bpp) {
#if defined(__SSE2__)
  // PaethPixels steps by whole pixels, so a row with a partial one would be overrun; it goes byte
  // by byte.
  if ((bpp == 3 || bpp == 4) && n % static_cast<std::size_t>(bpp) == 0) {
    if (bpp == 3) PaethPixels<3>(row, prior, n);
    else PaethPixels<4>(row, prior, n);
    return;
  }
#endif
  PaethBytes(row, prior, 0, n, bpp);
}

}  // namespace

// Rows must be undone from the top down, since prior has to be restored already. An unknown type
// leaves the row unchanged.
bool Unfilter(int iFilter, std::uint8_t* row, const std::uint8_t* prior, std::size_t n, int nPixelBytes) {
  switch (iFilter) {
    case 0: return true;
    case 1: Sub(row, n, nPixelBytes); return true;
    case 2: Up(row, prior, n); return true;
    case 3: Average(row, prior, n, nPixelBytes); return true;
    case 4: Paeth(row, prior, n, nPixelBytes); return true;
    default: return false;
  }
}

}  // namespace pic
