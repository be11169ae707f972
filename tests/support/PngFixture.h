// Small PNG files assembled chunk by chunk, and the damaged ones that every
// reader of them must refuse whether it reads all rows or only some.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "BmpFixture.h"

using PngChunks = std::vector<std::pair<std::string, Bytes>>;

// A PNG from its chunks: type and data each, lengths and CRCs added.
inline Bytes Png(const PngChunks& chunks) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto put32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  for (const auto& [type, data] : chunks) {
    put32(static_cast<std::uint32_t>(data.size()));
    Bytes body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  }
  return png;
}

// The header of a picture of 8-bit greys.
inline Bytes Ihdr(std::uint32_t width, std::uint32_t height, bool bInterlaced) {
  Bytes h;
  for (const std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) h.push_back(static_cast<std::uint8_t>(v >> shift));
  h.insert(h.end(), {8, 0, 0, 0, static_cast<std::uint8_t>(bInterlaced)});
  return h;
}

inline Bytes Deflated(const Bytes& raw) {
  Bytes out(compressBound(static_cast<uLong>(raw.size())));
  uLongf n = static_cast<uLongf>(out.size());
  EXPECT_EQ(compress(out.data(), &n, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
  out.resize(n);
  return out;
}

// A grey picture, not interlaced: rows of grey levels, top first. The image
// data comes in IDAT chunks of at most idatBytes bytes each.
inline PngChunks GreyPngChunks(const std::vector<Bytes>& rows, std::size_t idatBytes = 1 << 20) {
  Bytes raw;
  for (const Bytes& row : rows) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), row.begin(), row.end());
  }
  const Bytes data = Deflated(raw);
  PngChunks chunks = {{"IHDR", Ihdr(static_cast<std::uint32_t>(rows[0].size()),
                                    static_cast<std::uint32_t>(rows.size()), false)}};
  for (std::size_t at = 0; at < data.size(); at += idatBytes)
    chunks.push_back({"IDAT", Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                                    data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + idatBytes)))});
  chunks.push_back({"IEND", {}});
  return chunks;
}

// A PNG whose damage lies after the last row's pixels, and libpng's reason.
struct DamagedPng {
  const char* name;
  Bytes bytes;
  const char* reason;
};

// The damage a reader meets only in the end chunks of a file, after the image
// data: rows is the picture as it should have been. Each case keeps every
// row's pixels whole, so that only the reading of the file's end refuses it.
inline std::vector<DamagedPng> DamageAfterTheRows(const std::vector<Bytes>& rows) {
  const Bytes good = Png(GreyPngChunks(rows));
  // Two IDAT chunks: the last CRC is that of the second.
  const Bytes split = Png(GreyPngChunks(rows, 8));
  auto flipped = [](Bytes b, std::size_t at) {
    b[at] ^= 0x01;
    return b;
  };
  const std::size_t iend = good.size() - 12;  // IEND: length, type, CRC, no data
  return {
      {"noend.png", Prefix(good, iend), "the file is cut short"},
      {"iend-cut.png", Prefix(good, good.size() - 2), "the file is cut short"},
      {"idat-crc-cut.png", Prefix(good, iend - 2), "the file is cut short"},
      {"idat-crc.png", flipped(good, iend - 1), "IDAT: CRC error"},
      {"last-idat-crc.png", flipped(split, split.size() - 13), "IDAT: CRC error"},
      {"iend-crc.png", flipped(good, good.size() - 1), "IEND: CRC error"},
  };
}
