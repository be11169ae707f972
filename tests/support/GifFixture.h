// GIF files made as an encoder makes them, for the readers' tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// A GIF of 256 grey levels encoded by LZW as encoders do: the codes widen as
// the table grows, and once it is full it stays so (no clear code: the
// decoder keeps the table).
inline std::vector<std::uint8_t> GreyGif(int width, int height,
                                         const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', std::uint8_t(width),
                                   std::uint8_t(width >> 8), std::uint8_t(height),
                                   std::uint8_t(height >> 8), 0xF7, 0, 0};
  for (int i = 0; i < 256; ++i) gif.insert(gif.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
  gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, std::uint8_t(width), std::uint8_t(width >> 8),
                         std::uint8_t(height), std::uint8_t(height >> 8), 0x00, 8});
  std::vector<std::uint8_t> data;
  std::uint32_t bits = 0;
  int nBits = 0, nCodeBits = 9, next = 258;
  auto put = [&](int code) {
    bits |= std::uint32_t(code) << nBits;
    for (nBits += nCodeBits; nBits >= 8; nBits -= 8, bits >>= 8) data.push_back(std::uint8_t(bits));
  };
  std::map<std::pair<int, int>, int> table;
  put(256);
  int prefix = pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const auto it = table.find({prefix, pixels[i]});
    if (it != table.end()) {
      prefix = it->second;
      continue;
    }
    put(prefix);
    if (next < 4096) {
      table[{prefix, pixels[i]}] = next++;
      if (next > (1 << nCodeBits) && nCodeBits < 12) ++nCodeBits;
    }
    prefix = pixels[i];
  }
  put(prefix);
  put(257);
  if (nBits > 0) data.push_back(std::uint8_t(bits));
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    gif.push_back(std::uint8_t(n));
    gif.insert(gif.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  gif.insert(gif.end(), {0, 0x3B});
  return gif;
}

