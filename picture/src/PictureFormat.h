// The format of a picture file, told by its first bytes alone (never by its
// name): the formats read without Qt, and the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pic {

enum class PictureFormat { kBitmap, kPng, kJpeg, kOther };

// The first bytes that tell the format.
inline constexpr std::size_t kSignatureBytes = 8;

inline PictureFormat FormatOf(const std::uint8_t* pHead, std::size_t nHead) {
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (nHead >= 2 && pHead[0] == 'B' && pHead[1] == 'M') return PictureFormat::kBitmap;
  if (nHead >= 8 && std::memcmp(pHead, kPng, 8) == 0) return PictureFormat::kPng;
  if (nHead >= 3 && pHead[0] == 0xFF && pHead[1] == 0xD8 && pHead[2] == 0xFF) return PictureFormat::kJpeg;
  return PictureFormat::kOther;
}

}  // namespace pic
