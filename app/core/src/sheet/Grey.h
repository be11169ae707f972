// The sheet stage's view of a picture: the grey of each pixel and the level
// that parts its dark pixels from its bright ones.
#pragma once

#include <array>
#include <cstdint>

#include "picture/Picture.h"

namespace sheet {

// The luminance of a 0x00BBGGRR pixel, 0 (black) .. 1 (white).
inline float Grey(std::uint32_t c) {
  return (0.299f * static_cast<float>(c & 255) + 0.587f * static_cast<float>(c >> 8 & 255) +
          0.114f * static_cast<float>(c >> 16 & 255)) /
         255.0f;
}

// Otsu's level between a picture's dark and bright pixels, from about a
// million of them (every step-th pixel of every step-th row), gathered row
// by row as the picture is read.
class DarkLevelOf {
public:
  DarkLevelOf(int width, int height);
  // Row y; rows come top first.
  void Add(const std::uint32_t* row, int y);
  float Level() const;

private:
  int m_iWidth;
  int m_iStep;
  std::array<double, 256> m_histogram{};
};

// The same of a whole picture.
float DarkLevel(const pic::TBitmap& bitmap);

}  // namespace sheet
