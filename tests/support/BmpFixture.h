// Small Windows bitmap files assembled byte by byte for the picture tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline void PutU16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (std::size_t k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// The first n bytes of a file.
inline Bytes Prefix(const Bytes& b, std::size_t n) {
  return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}

// Packs rows (top row first) of bits-wide values, leftmost pixel in the high
// bits of a byte below 8 bits, little-endian from 8 bits up; rows padded to 4
// bytes and stored bottom row first unless bTopDown.
inline Bytes PackRows(const std::vector<std::vector<std::uint32_t>>& rows, int iBits, bool bTopDown = false) {
  const auto bits = static_cast<std::size_t>(iBits);
  Bytes out;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto& row = rows[bTopDown ? k : rows.size() - 1 - k];
    Bytes packed((row.size() * bits + 31) / 32 * 4, 0);
    for (std::size_t x = 0; x < row.size(); ++x) {
      if (bits < 8) {
        const std::size_t bit = x * bits;
        packed[bit / 8] |= static_cast<std::uint8_t>(row[x] << (8 - bits - bit % 8));
      } else {
        for (std::size_t i = 0; i < bits / 8; ++i)
          packed[x * (bits / 8) + i] = static_cast<std::uint8_t>(row[x] >> (8 * i));
      }
    }
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

// Palette entries (0x00BBGGRR) as stored: blue, green, red and, unless the
// entries are 3 bytes (core header), a zero byte.
inline Bytes PaletteBytes(const std::vector<std::uint32_t>& colours, int entrySize = 4) {
  Bytes out;
  for (std::uint32_t c : colours) {
    out.push_back(static_cast<std::uint8_t>(c >> 16));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c));
    if (entrySize == 4) out.push_back(0);
  }
  return out;
}

struct BmpFile {
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  int bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;
  std::vector<std::uint32_t> masks;  // in the header from 52 bytes on, after a 40-byte one
  Bytes palette;
  Bytes pixels;

  Bytes Encode() const {
    const bool bMasksAfter = headerSize == 40 && !masks.empty();
    const std::size_t offset = 14 + headerSize + (bMasksAfter ? 4 * masks.size() : 0) + palette.size();
    Bytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, static_cast<std::uint32_t>(offset + pixels.size()));
    PutU32(b, 10, static_cast<std::uint32_t>(offset));
    PutU32(b, 14, headerSize);
    if (headerSize == 12) {
      PutU16(b, 18, static_cast<std::uint32_t>(width));
      PutU16(b, 20, static_cast<std::uint32_t>(height));
      PutU16(b, 22, 1);
      PutU16(b, 24, static_cast<std::uint32_t>(bits));
    } else {
      PutU32(b, 18, static_cast<std::uint32_t>(width));
      PutU32(b, 22, static_cast<std::uint32_t>(height));
      PutU16(b, 26, 1);
      PutU16(b, 28, static_cast<std::uint32_t>(bits));
      if (headerSize >= 40) {
        PutU32(b, 30, compression);
        PutU32(b, 34, static_cast<std::uint32_t>(pixels.size()));
        PutU32(b, 46, coloursUsed);
      }
    }
    for (std::size_t k = 0; k < masks.size(); ++k) PutU32(b, 54 + 4 * k, masks[k]);
    std::copy(palette.begin(), palette.end(), b.end() - static_cast<std::ptrdiff_t>(palette.size()));
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
  }
};

// A 24-bit Windows bitmap of width x height pixels 0x00BBGGRR, top row first:
// the plain picture that tests of the tracer, the command line and the window
// feed in.
inline Bytes Bitmap24(int width, int height, const std::vector<std::uint32_t>& pixels) {
  const auto w = static_cast<std::size_t>(width);
  std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint32_t c = pixels[y * w + x];
      // Stored as blue, green, red: little-endian 0x00RRGGBB.
      rows[y].push_back((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
    }
  BmpFile f;
  f.width = width;
  f.height = height;
  f.pixels = PackRows(rows, 24);
  return f.Encode();
}
