// Picture figures over a 24-bit 8000x4000 bitmap (96 MB): a plain read of the
// file's bytes, LoadFromFile (reloading into the same bitmap, and into a new
// one), and RowReader over every row. "s_per_MP" is the
// time per megapixel. bench/run prints them beside PIL doing the same work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "picture/Picture.h"
#include "BmpFixture.h"

namespace {

constexpr int kWidth = 8000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * static_cast<double>(kHeight) / 1e6;

const std::string& Path() {
  static const std::string path = [] {
    const std::string p = "/tmp/imgenv_bench_picture_" + std::to_string(::getpid()) + ".bmp";
    // Stored bytes k * 7 + k / stride from the pixel data's start, bottom row
    // first, blue first: the picture the peer script writes too.
    constexpr std::size_t stride = kWidth * 3;  // a multiple of 4
    std::vector<std::uint32_t> pixels(std::size_t{kWidth} * kHeight);
    auto stored = [](std::size_t k) { return static_cast<std::uint8_t>((k + 54) * 7 + (k + 54) / stride); };
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::size_t k = std::size_t(kHeight - 1 - y) * stride + 3 * std::size_t(x);
        pixels[std::size_t(y) * kWidth + std::size_t(x)] =
            stored(k + 2) | std::uint32_t{stored(k + 1)} << 8 | std::uint32_t{stored(k)} << 16;
      }
    const Bytes file = Bitmap24(kWidth, kHeight, pixels);
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size()) std::abort();
    std::fclose(f);
    return p;
  }();
  return path;
}

void PerMegapixel(benchmark::State& state) {
  state.counters["s_per_MP"] = benchmark::Counter(
      kMegapixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A plain read of the file's bytes into a buffer kept from run to run: what
// decoding is measured against.
void ReadBytes(benchmark::State& state) {
  std::vector<unsigned char> buffer(54 + std::size_t{kWidth} * 3 * kHeight);
  for (auto _ : state) {
    std::FILE* f = std::fopen(Path().c_str(), "rb");
    if (!f || std::fread(buffer.data(), 1, buffer.size(), f) != buffer.size()) std::abort();
    std::fclose(f);
    benchmark::DoNotOptimize(buffer.data());
  }
  PerMegapixel(state);
}

void LoadFromFile(benchmark::State& state) {
  pic::TBitmap bitmap;
  for (auto _ : state) {
    bitmap.LoadFromFile(Path());
    benchmark::DoNotOptimize(bitmap.ScanLine(0));
  }
  PerMegapixel(state);
}

// A new bitmap each time: the pixel buffer is allocated afresh.
void LoadIntoNewBitmap(benchmark::State& state) {
  for (auto _ : state) {
    pic::TBitmap bitmap;
    bitmap.LoadFromFile(Path());
    benchmark::DoNotOptimize(bitmap.ScanLine(0));
  }
  PerMegapixel(state);
}

void RowReader(benchmark::State& state) {
  for (auto _ : state) {
    pic::RowReader rows(Path());
    std::uint32_t sum = 0;
    for (int y = 0; y < rows.Height(); ++y) sum += rows.NextRow()[y % kWidth];
    benchmark::DoNotOptimize(sum);
  }
  PerMegapixel(state);
}

}  // namespace

BENCHMARK(ReadBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadIntoNewBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RowReader)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Path();  // written before the timing starts
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(Path().c_str());
}
