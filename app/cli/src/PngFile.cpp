#include "PngFile.h"

#include <csetjmp>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include <png.h>

namespace cli {

namespace {

// What the callbacks learned, for after libpng has jumped back out: C code
// must not be unwound by a C++ exception.
struct Sink {
  const io::Output* file;
  std::optional<imgenv::Error> error;  // the first failure
};

void OnWrite(png_structp png, png_bytep pData, png_size_t n) {
  Sink& sink = *static_cast<Sink*>(png_get_io_ptr(png));
  try {
    sink.file->Write(pData, n);
    return;
  } catch (const imgenv::Error& e) {
    sink.error = e;
  }
  png_error(png, "write failed");
}

void OnFlush(png_structp) {}

void OnError(png_structp png, png_const_charp szMessage) {
  Sink& sink = *static_cast<Sink*>(png_get_error_ptr(png));
  if (!sink.error) sink.error = imgenv::Error(imgenv::ErrorKind::kWrite, sink.file->Target(), szMessage);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// One row of 0x00BBGGRR pixels as R, G, B bytes.
void ToRgb(const raster::TColor* in, int n, png_byte* out) {
  for (int x = 0; x < n; ++x, out += 3) {
    out[0] = static_cast<png_byte>(in[x] & 0xFF);
    out[1] = static_cast<png_byte>((in[x] >> 8) & 0xFF);
    out[2] = static_cast<png_byte>((in[x] >> 16) & 0xFF);
  }
}

// The whole write between libpng's setjmp and its end; nothing here may need
// a destructor, since an error jumps straight back.
bool Encode(png_structp png, png_infop info, const raster::TCanvas& raster, png_byte* pRow) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, png_get_error_ptr(png), OnWrite, OnFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(raster.Width()),
               static_cast<png_uint_32>(raster.Height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < raster.Height(); ++y) {
    ToRgb(raster.ScanLine(y), raster.Width(), pRow);
    png_write_row(png, pRow);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

void WritePng(const raster::TCanvas& raster, const io::Output& file) {
  Sink sink{&file, {}};
  std::vector<png_byte> row(3 * static_cast<std::size_t>(raster.Width()));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (!png)
    throw imgenv::Error(imgenv::ErrorKind::kWrite, file.Target(), "not enough memory for libpng");
  png_infop info = png_create_info_struct(png);
  const bool bOk = info && Encode(png, info, raster, row.data());
  png_destroy_write_struct(&png, &info);
  if (!bOk && sink.error) throw *sink.error;
  if (!bOk) throw imgenv::Error(imgenv::ErrorKind::kWrite, file.Target(), "not enough memory");
}

}  // namespace cli
