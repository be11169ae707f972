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

struct Memory {
  const Bytes* bytes;
  std::size_t at;
  char error[200];
};

void FromMemory(png_structp png, png_bytep out, png_size_t n) {
  Memory& m = *static_cast<Memory*>(png_get_io_ptr(png));
  if (m.bytes->size() - m.at < n) png_error(png, "the file is cut short");
  std::memcpy(out, m.bytes->data() + m.at, n);
  m.at += n;
}

void KeepError(png_structp png, png_const_charp message) {
  std::snprintf(static_cast<Memory*>(png_get_error_ptr(png))->error, 200, "%s", message);
  png_longjmp(png, 1);
}

void NoWarning(png_structp, png_const_charp) {}

// Every row, then the end chunks; false on an error (kept in m). Plain
// locals only: the longjmp skips no destructor.
bool ReadAll(png_structp png, png_infop info, Memory& m, std::uint8_t* rows, int width, int height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &m, FromMemory);
  png_read_info(png, info);
  for (int y = 0; y < height; ++y) png_read_row(png, rows + std::size_t{3} * std::size_t(width) * std::size_t(y), nullptr);
  png_read_end(png, nullptr);
  return true;
}

// libpng alone: every row, then the end chunks; the error, or none.
std::string Libpng(const Bytes& file, int width, int height, std::vector<std::uint32_t>& pixels) {
  Memory m{&file, 0, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m, KeepError, NoWarning);
  png_infop info = png_create_info_struct(png);
  Bytes rows(static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height));
  std::string error;
  if (!ReadAll(png, info, m, rows.data(), width, height)) {
    error = m.error;
  } else {
    for (std::size_t i = 0; i < rows.size(); i += 3)
      pixels.push_back(rows[i] | std::uint32_t{rows[i + 1]} << 8 | std::uint32_t{rows[i + 2]} << 16);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int width = 0, height = 0;
  const Bytes file = Picture(data, size, width, height);
  std::vector<std::uint32_t> expected;
  const std::string error = Libpng(file, width, height, expected);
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
