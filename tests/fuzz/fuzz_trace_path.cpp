// The whole of `imgenv trace` on arbitrary bytes: the bytes are written to a
// picture file, which is read, traced, shaped and saved as the command line
// does it. A refused picture leaves nothing behind (no envelope, no temporary
// file) and says so naming the picture; an accepted one leaves an envelope file
// with one value per pixel column.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "FuzzCheck.h"
#include "io/EnvelopeFile.h"
#include "TracePicture.h"
#include "BmpReader.h"
#include "PictureFormat.h"
#include "picture/Picture.h"

namespace fs = std::filesystem;

namespace {

// Headers can declare far more pixels than their bytes hold; decoding those
// proves no more than decoding a smaller picture and only slows the search.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t{1} << 22;

// A folder of this process's own, removed at exit. Never destroyed, so that
// the exit handler can still use it.
const fs::path& Folder() {
  static const fs::path& folder = *[] {
    auto* f = new fs::path(fs::temp_directory_path() /
                           ("imgenv_fuzz_trace_" + std::to_string(::getpid())));
    fs::remove_all(*f);
    fs::create_directories(*f);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Folder(), ec);
    });
    return f;
  }();
  return folder;
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint64_t LittleEndian16(const std::uint8_t* p) { return std::uint64_t{p[0]} | std::uint64_t{p[1]} << 8; }

// The canvas Qt's reader allocates for a GIF: the logical screen, widened
// and heightened to the first frame's far corner when the frame lies beyond
// it (a side of 0 takes the frame's).
std::uint64_t GifCanvasPixels(const std::uint8_t* data, std::size_t size) {
  std::uint64_t w = LittleEndian16(data + 6), h = LittleEndian16(data + 8);
  std::size_t at = 13;
  if (data[10] & 0x80) at += std::size_t{3} << ((data[10] & 7) + 1);  // the global colour table
  while (at < size && data[at] == 0x21) {  // extensions: a label, then sub-blocks up to an empty one
    at += 2;
    while (at < size && data[at] != 0) at += std::size_t{data[at]} + 1;
    ++at;
  }
  if (at + 9 <= size && data[at] == 0x2C) {
    const std::uint8_t* d = data + at + 1;  // left, top, width, height
    w = std::max(w, LittleEndian16(d) + LittleEndian16(d + 4));
    h = std::max(h, LittleEndian16(d + 2) + LittleEndian16(d + 6));
  }
  return w * h;
}

// The pixels the headers declare (0 when they say nothing), read as cheaply
// as the formats allow and without a word on standard error.
std::uint64_t DeclaredPixels(const std::uint8_t* data, std::size_t size) {
  if (pic::IsBitmap(data, size)) {
    try {
      const pic::BmpReader bmp(data, size, "fuzz");
      return std::uint64_t(bmp.Width()) * std::uint64_t(bmp.Height());
    } catch (const imgenv::Error&) {
      return 0;
    }
  }
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0)  // libpng would print its errors
    return size >= 24 ? std::uint64_t{BigEndian32(data + 16)} * BigEndian32(data + 20) : 0;
  // Qt decodes a GIF onto its whole logical screen, which its size does not
  // give; that size covers the first frame, which may lie beyond the screen.
  const std::uint64_t nScreen =
      size >= 13 && std::memcmp(data, "GIF8", 4) == 0 ? GifCanvasPixels(data, size) : 0;
  QBuffer buffer;
  buffer.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                         static_cast<qsizetype>(size)));
  buffer.open(QIODevice::ReadOnly);
  const QSize s = QImageReader(&buffer).size();
  return std::max(nScreen, s.isValid() ? std::uint64_t(s.width()) * std::uint64_t(s.height()) : 0);
}

std::vector<std::string> Entries() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Folder())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Qt's warnings outside the reading of a picture (the size probe above) are
// noise; those while it reads are caught by the picture reader all the same.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const QtMessageHandler previous = qInstallMessageHandler(Quiet);
  (void)previous;
  if (DeclaredPixels(data, size) > kMaxFuzzPixels) return 0;
  // No suffix: the content alone decides between the bitmap reader and Qt.
  const std::string picture = (Folder() / "picture").string();
  const std::string output = (Folder() / "picture.env").string();
  if (std::FILE* f = std::fopen(picture.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }

  const cli::TraceOutcome outcome = cli::TracePicture(picture, picture, output, "", cli::TraceSettings{});
  if (!outcome.error.empty()) {
    FUZZ_CHECK(outcome.error.find(picture) != std::string::npos);
    FUZZ_CHECK(Entries() == std::vector<std::string>{"picture"});
    return 0;
  }
  FUZZ_CHECK((Entries() == std::vector<std::string>{"picture", "picture.env"}));
  pic::RowReader rows(picture);
  rows.Finish();  // the verdict holds on a second reading: this must not throw
  const io::EnvelopeFile env = io::ReadEnvelopeFile(output);
  FUZZ_CHECK(env.header.GetSize() == rows.Width());
  FUZZ_CHECK(outcome.nValues == rows.Width());
  FUZZ_CHECK(env.values.GetSize() == rows.Width());
  // Power ratios of a 60 dB range, 1 .. 10^6, or a flat trace as it is.
  const double* v = env.values.Data();
  const bool bFlat = std::all_of(v, v + rows.Width(), [&](double d) { return d == v[0]; });
  for (int k = 0; k < rows.Width(); ++k)
    FUZZ_CHECK(std::isfinite(v[k]) && (bFlat || (v[k] >= 1.0 && v[k] <= 1e6 * (1 + 1e-12))));
  fs::remove(output);
  return 0;
}
