// Our reading of PNG image data against libpng's on arbitrary image data:
// the bytes are the chunks after the signature, their CRCs made right (so
// that the search reaches the zlib stream, the filters and the chunk order
// instead of stopping at a CRC), the header forced to a small 8-bit RGB
// picture. The picture must read as libpng alone reads it: the same pixels,
// or the same error.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include "FuzzCheck.h"
#include "LibpngReader.h"
#include "picture/Picture.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string& Path() {
  static const std::string& path = *[] {
    auto* p = new std::string((fs::temp_directory_path() /
                               ("imgenv_fuzz_png_" + std::to_string(::getpid()) + ".png"))
                                  .string());
    std::atexit([] { std::remove(Path().c_str()); });
    return p;
  }();
  return path;
}

void Put32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The signature, a header of width x height 8-bit RGB, then the chunks of
// the input with their CRCs made right; a chunk cut short by the input's end
// stays cut.
Bytes Picture(const std::uint8_t* data, std::size_t size, int& width, int& height) {
  width = size > 0 ? 1 + data[0] % 16 : 1;
  height = size > 1 ? 1 + data[1] % 16 : 1;
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const Bytes ihdr = {'I', 'H', 'D', 'R', 0, 0, 0, static_cast<std::uint8_t>(width), 0, 0, 0,
                      static_cast<std::uint8_t>(height), 8, 2, 0, 0, 0};
  Put32(png, 13);
  png.insert(png.end(), ihdr.begin(), ihdr.end());
  Put32(png, static_cast<std::uint32_t>(crc32(0, ihdr.data(), static_cast<uInt>(ihdr.size()))));
  std::size_t at = 2;
  while (at + 8 <= size) {
    const std::uint32_t n = std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
                            std::uint32_t{data[at + 2]} << 8 | data[at + 3];
    const std::size_t end = at + 8 + n;
    png.insert(png.end(), data + at, data + std::min(end, size));
    if (end > size) return png;
    Put32(png, static_cast<std::uint32_t>(crc32(0, data + at + 4, static_cast<uInt>(n + 4))));
    at = end;
  }
  if (at < size) png.insert(png.end(), data + at, data + size);
  return png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int width = 0, height = 0;
  const Bytes file = Picture(data, size, width, height);
  std::vector<std::uint32_t> expected;
  const std::string error = libpng_reader::Read(file, width, height, expected);  // libpng alone
  std::FILE* f = std::fopen(Path().c_str(), "wb");
  FUZZ_CHECK(f && std::fwrite(file.data(), 1, file.size(), f) == file.size());
  std::fclose(f);
  std::vector<std::uint32_t> pixels;
  std::string ours;
  try {
    pic::TBitmap bitmap;
    bitmap.LoadFromFile(Path());
    for (int y = 0; y < bitmap.Height(); ++y)
      pixels.insert(pixels.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width());
  } catch (const imgenv::Error& e) {
    ours = e.what();
    const std::string prefix = Path() + ": ";
    FUZZ_CHECK(ours.rfind(prefix, 0) == 0);
    ours.erase(0, prefix.size());
  }
  FUZZ_CHECK(ours == error);
  FUZZ_CHECK(pixels == expected);
  return 0;
}
