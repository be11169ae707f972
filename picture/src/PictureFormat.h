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

// The signatures, each the one place that knows its bytes.
inline bool IsBitmap(const std::uint8_t* pHead, std::size_t nHead) {
  return nHead >= 2 && pHead[0] == 'B' && pHead[1] == 'M';
}
inline bool IsPng(const std::uint8_t* pHead, std::size_t nHead) {
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return nHead >= 8 && std::memcmp(pHead, kPng, 8) == 0;
}
inline bool IsJpeg(const std::uint8_t* pHead, std::size_t nHead) {
  return nHead >= 3 && pHead[0] == 0xFF && pHead[1] == 0xD8 && pHead[2] == 0xFF;
}
inline bool IsGif(const std::uint8_t* pHead, std::size_t nHead) {
  return nHead >= 4 && std::memcmp(pHead, "GIF8", 4) == 0;
}

inline PictureFormat FormatOf(const std::uint8_t* pHead, std::size_t nHead) {
  if (IsBitmap(pHead, nHead)) return PictureFormat::kBitmap;
  if (IsPng(pHead, nHead)) return PictureFormat::kPng;
  if (IsJpeg(pHead, nHead)) return PictureFormat::kJpeg;
  return PictureFormat::kOther;
}

}  // namespace pic
