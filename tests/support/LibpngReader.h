// A PNG read by libpng alone, from memory: every row as 8-bit RGB, then the
// end chunks. The reference that the picture reader's own PNG path is held
// to, in the tests and the fuzz target.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

namespace libpng_reader {

using Bytes = std::vector<std::uint8_t>;

struct Memory {
  const Bytes* bytes;
  std::size_t at;
  char error[200];
};

inline void FromMemory(png_structp png, png_bytep out, png_size_t n) {
  Memory& m = *static_cast<Memory*>(png_get_io_ptr(png));
  if (m.bytes->size() - m.at < n) png_error(png, "the file is cut short");
  std::memcpy(out, m.bytes->data() + m.at, n);
  m.at += n;
}

inline void KeepError(png_structp png, png_const_charp message) {
  std::snprintf(static_cast<Memory*>(png_get_error_ptr(png))->error, 200, "%s", message);
  png_longjmp(png, 1);
}

inline void NoWarning(png_structp, png_const_charp) {}

// Every row, then the end chunks; false on an error (kept in m). Plain
// locals only: the longjmp skips no destructor.
inline bool ReadAll(png_structp png, png_infop info, Memory& m, std::uint8_t* rows, int width,
                    int height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &m, FromMemory);
  png_read_info(png, info);
  for (int y = 0; y < height; ++y)
    png_read_row(png, rows + std::size_t{3} * std::size_t(width) * std::size_t(y), nullptr);
  png_read_end(png, nullptr);
  return true;
}

// The pixels (0x00BBGGRR) of a width x height RGB picture into pixels; the
// error libpng gives, or none.
inline std::string Read(const Bytes& file, int width, int height, std::vector<std::uint32_t>& pixels) {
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

}  // namespace libpng_reader
