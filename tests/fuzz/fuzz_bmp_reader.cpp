// The strict bitmap reader on arbitrary bytes: either a clean refusal
// (imgenv::Error) or pixels, 0x00BBGGRR each, the same row by row as whole.
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "BmpReader.h"
#include "picture/Picture.h"

namespace {

// Run-length pictures can declare far more pixels than their bytes hold, and
// filling them proves no more than filling a smaller one.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t{1} << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const pic::BmpReader reader(data, size, "fuzz.bmp");
    const int w = reader.Width(), h = reader.Height();
    FUZZ_CHECK(w > 0 && h > 0);
    const std::uint64_t nPixels = std::uint64_t(w) * std::uint64_t(h);
    if (nPixels > kMaxFuzzPixels) return 0;
    std::vector<std::uint32_t> whole(nPixels);
    reader.Decode(whole.data());
    for (std::uint32_t p : whole) FUZZ_CHECK((p >> 24) == 0);
    if (!reader.IsRunLength()) {
      std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
      for (int y = 0; y < h; ++y) {
        reader.ExpandRow(y, row.data());
        const std::uint32_t* pWhole = whole.data() + std::size_t(y) * row.size();
        for (std::size_t x = 0; x < row.size(); ++x) FUZZ_CHECK(row[x] == pWhole[x]);
      }
    }
  } catch (const imgenv::Error&) {
  }
  return 0;
}
