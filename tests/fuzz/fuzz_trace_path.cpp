// The whole of `imgenv trace` on arbitrary bytes: the bytes are written to a
// picture file, which is read, traced, shaped and saved as the command line
// does it. A refused picture leaves nothing behind (no envelope, no temporary
// file) and says so naming the picture; an accepted one leaves an envelope file
// with one value per pixel column.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "FuzzCheck.h"
#include "app/cli/EnvelopeFile.h"
#include "app/cli/TracePicture.h"
#include "platform/BmpReader.h"
#include "platform/Picture.h"

namespace fs = std::filesystem;

namespace {

// Headers can declare far more pixels than their bytes hold; decoding those
// proves no more than decoding a smaller picture and only slows the search.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t{1} << 22;

const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path f = fs::temp_directory_path() / ("imgenv_fuzz_trace_" + std::to_string(::getpid()));
    fs::remove_all(f);
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

// The pixels the headers declare (0 when they say nothing), read as cheaply
// as the formats allow.
std::uint64_t DeclaredPixels(const std::uint8_t* data, std::size_t size) {
  if (platform::BmpReader::HasSignature(data, size)) {
    try {
      const platform::BmpReader bmp(data, size, "fuzz");
      return std::uint64_t(bmp.Width()) * std::uint64_t(bmp.Height());
    } catch (const platform::PictureError&) {
      return 0;
    }
  }
  QBuffer buffer;
  buffer.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                         static_cast<qsizetype>(size)));
  buffer.open(QIODevice::ReadOnly);
  const QSize s = QImageReader(&buffer).size();
  return s.isValid() ? std::uint64_t(s.width()) * std::uint64_t(s.height()) : 0;
}

std::vector<std::string> Entries() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Folder())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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

  const cli::TraceOutcome outcome = cli::TracePicture(picture, output, cli::TraceSettings{});
  if (!outcome.error.empty()) {
    FUZZ_CHECK(outcome.error.find(picture) != std::string::npos);
    FUZZ_CHECK(Entries() == std::vector<std::string>{"picture"});
    return 0;
  }
  FUZZ_CHECK((Entries() == std::vector<std::string>{"picture", "picture.env"}));
  const platform::RowReader rows(picture);  // the verdict holds on a second reading
  const cli::EnvelopeFile env = cli::ReadEnvelopeFile(output);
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
