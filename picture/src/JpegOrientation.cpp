/*
 * Finds how a JPEG has to be turned from its saved markers and rearranges the decoded pixels to
 * match. ExifOrientation hands the first EXIF payload to OrientationIn, which walks the image
 * directories through Tiff's range check and byte-order reads. The resulting number then drives
 * TurnedWidth, TurnedHeight and TurnUpright, which must all be given the same number and the
 * stored size, not the turned one.
 */
#include "JpegOrientation.h"

#include <cstring>

namespace pic {
namespace {

// The TIFF structure inside the EXIF data, in its own byte order.
class Tiff {
public:
  Tiff(const std::uint8_t* p, std::size_t n, bool bBig) : m_p(p), m_n(n), m_bBig(bBig) {}
  // Subtracting instead of adding keeps a huge offset from wrapping past the test. U16 and U32
  // check nothing, so the range must be tested before they are called.
  bool Has(std::size_t nAt, std::size_t nBytes) const { return nAt <= m_n && nBytes <= m_n - nAt; }
  std::uint32_t U16(std::size_t nAt) const {
    const std::uint32_t a = m_p[nAt], b = m_p[nAt + 1];
    return m_bBig ? (a << 8 | b) : (a | b << 8);
  }
  std::uint32_t U32(std::size_t nAt) const {
    return m_bBig ? (U16(nAt) << 16 | U16(nAt + 2)) : (U16(nAt) | U16(nAt + 2) << 16);
  }

private:
  const std::uint8_t* m_p;
  std::size_t m_n;
  bool m_bBig;
};

// The orientation tag (0x0112, one SHORT) in the chain of image directories.
int OrientationIn(const std::uint8_t* p, std::size_t n) {
  if (n < 8) return 1;
  const bool bBig = p[0] == 'M' && p[1] == 'M';
  if (!bBig && !(p[0] == 'I' && p[1] == 'I')) return 1;
  const Tiff tiff(p, n, bBig);
  if (tiff.U16(2) != 42) return 1;
  std::size_t nAt = tiff.U32(4);
  // The cap of ten ends a chain whose offsets lead back to an earlier directory.
  for (int nDirectories = 0; nAt != 0 && nDirectories < 10; ++nDirectories) {
    if (!tiff.Has(nAt, 2)) return 1;
    const std::size_t nEntries = tiff.U16(nAt);
    // Twelve bytes an entry plus the four-byte offset of the next directory: 3 entries need 40
    // bytes after the count.
    if (!tiff.Has(nAt + 2, 12 * nEntries + 4)) return 1;
    for (std::size_t k = 0; k < nEntries; ++k) {
      const std::size_t e = nAt + 2 + 12 * k;
      if (tiff.U16(e) != 0x0112) continue;
      if (tiff.U16(e + 2) != 3 || tiff.U32(e + 4) != 1) return 1;
      // A SHORT fills the first two of the four value bytes in either byte order, so U32 would
      // misread it in big-endian data.
      const int v = static_cast<int>(tiff.U16(e + 8));
      return v >= 1 && v <= 8 ? v : 1;
    }
    nAt = tiff.U32(nAt + 2 + 12 * nEntries);
  }
  return 1;
}

}  // namespace

int ExifOrientation(jpeg_saved_marker_ptr pMarkers) {
  for (jpeg_saved_marker_ptr m = pMarkers; m; m = m->next) {
    if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 || std::memcmp(m->data, "Exif\0\0", 6) != 0)
      continue;
    return OrientationIn(m->data + 6, m->data_length - 6);
  }
  return 1;
}

int TurnedWidth(int iOrientation, int iWidth, int iHeight) { return iOrientation >= 5 ? iHeight : iWidth; }
int TurnedHeight(int iOrientation, int iWidth, int iHeight) { return iOrientation >= 5 ? iWidth : iHeight; }

// The index of pixel (x, y), both inside a picture iWidth wide.
std::size_t At(int x, int y, int iWidth) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(iWidth) + static_cast<std::size_t>(x);
}

std::vector<std::uint32_t> TurnUpright(int iOrientation, const std::vector<std::uint32_t>& pixels,
                                       int iWidth, int iHeight) {
  const int w = TurnedWidth(iOrientation, iWidth, iHeight), h = TurnedHeight(iOrientation, iWidth, iHeight);
  std::vector<std::uint32_t> out(pixels.size());
  for (int Y = 0; Y < h; ++Y) {
    for (int X = 0; X < w; ++X) {
      // A stored 4x3 picture with orientation 6 comes out 3x4, and its top left (0, 0) takes
      // stored (0, 2), the bottom left.
      int x = X, y = Y;  // the stored pixel shown at (X, Y)
      switch (iOrientation) {
        case 2: x = iWidth - 1 - X; break;
        case 3: x = iWidth - 1 - X, y = iHeight - 1 - Y; break;
        case 4: y = iHeight - 1 - Y; break;
        case 5: x = Y, y = X; break;
        case 6: x = Y, y = iHeight - 1 - X; break;
        case 7: x = iWidth - 1 - Y, y = iHeight - 1 - X; break;
        case 8: x = iWidth - 1 - Y, y = X; break;
        default: break;
      }
      out[At(X, Y, w)] = pixels[At(x, y, iWidth)];
    }
  }
  return out;
}

}  // namespace pic
