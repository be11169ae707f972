// The size of a picture from its first bytes, before anything is decoded:
// what a batch needs to know to run large pictures fewer at a time. Only the
// headers are parsed here, never through Qt: the program starts without it.
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "BmpReader.h"
#include "PictureFormat.h"
#include "picture/OpenToRead.h"
#include "picture/Picture.h"

namespace pic {

namespace {

std::uint32_t Le(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::uint32_t Be(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Bytes per pixel of the pictures decoded whole: our copy of the pixels,
// and for Qt's formats Qt's own image beside it while it is converted.
constexpr std::uint64_t kDecoded = 4;
constexpr std::uint64_t kDecodedByQt = 8;
// A progressive JPEG: libjpeg keeps every coefficient (two bytes each, three
// components at most) until the last scan.
constexpr std::uint64_t kProgressive = 6;

std::optional<PictureFootprint> Make(std::int64_t w, std::int64_t h, std::uint64_t nPerPixel,
                                     bool bWhole) {
  if (w <= 0 || h <= 0 || w > (1 << 30) || h > (1 << 30)) return std::nullopt;
  const auto nRow = static_cast<std::uint64_t>(w) * 4;
  const std::uint64_t nBytes =
      bWhole ? static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * nPerPixel : nRow;
  return PictureFootprint{static_cast<int>(w), static_cast<int>(h), nBytes};
}

std::optional<PictureFootprint> Bitmap(const unsigned char* p, std::size_t n) {
  if (n < 26) return std::nullopt;
  const std::uint32_t nInfo = Le(p + 14, 4);
  if (nInfo == 12) return Make(Le(p + 18, 2), Le(p + 20, 2), kDecoded, false);
  if (n < 34) return std::nullopt;
  const auto h = static_cast<std::int32_t>(Le(p + 22, 4));
  const std::uint32_t compression = Le(p + 30, 4);
  // Run-length bitmaps are decoded whole.
  const bool bRunLength = compression == 1 || compression == 2;
  return Make(static_cast<std::int32_t>(Le(p + 18, 4)), h < 0 ? -std::int64_t{h} : h, kDecoded,
              bRunLength);
}

// JPEG: the frame header (a SOF marker) after any number of other segments,
// each found by the length of the one before. libjpeg is handed the whole
// file and gives rows one at a time, unless the frame is progressive.
std::optional<PictureFootprint> Jpeg(int fd, std::uint64_t nFile) {
  std::uint64_t at = 2;
  for (int iSegment = 0; iSegment < 1000; ++iSegment) {
    unsigned char m[9];
    if (::pread(fd, m, sizeof m, static_cast<off_t>(at)) != static_cast<ssize_t>(sizeof m) ||
        m[0] != 0xFF)
      return std::nullopt;
    const int marker = m[1];
    const bool bFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                        marker != 0xCC;
    if (bFrame) {
      const bool bProgressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
      auto f = Make((m[7] << 8) | m[8], (m[5] << 8) | m[6], kProgressive, bProgressive);
      if (f) f->nBytes += nFile;
      return f;
    }
    at += 2 + static_cast<std::uint64_t>((m[2] << 8) | m[3]);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureFootprint> PeekPicture(const std::string& path) {
  const OpenedToRead file = OpenToRead(path);
  if (file.fd < 0) return std::nullopt;
  const int fd = file.fd;
  const struct stat& st = file.st;
  unsigned char head[64];
  ssize_t nHead = -1;
  if (S_ISREG(st.st_mode)) nHead = ::pread(fd, head, sizeof head, 0);
  const auto n = static_cast<std::size_t>(nHead < 0 ? 0 : nHead);
  std::optional<PictureFootprint> footprint;
  if (IsBitmap(head, n)) {
    footprint = Bitmap(head, n);
  } else if (n >= 29 && IsPng(head, n)) {
    // Rows one at a time, unless interlaced: the passes cover the whole.
    footprint = Make(Be(head + 16), Be(head + 20), kDecoded, head[28] != 0);
  } else if (IsJpeg(head, n)) {
    footprint = Jpeg(fd, static_cast<std::uint64_t>(st.st_size));
  } else if (n >= 10 && IsGif(head, n)) {
    footprint = Make(Le(head + 6, 2), Le(head + 8, 2), kDecodedByQt, true);
  }
  // Other formats: no plan; they are admitted as they come.
  ::close(fd);
  return footprint;
}

}  // namespace pic
