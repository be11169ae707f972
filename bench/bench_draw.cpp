// Plot rendering figures: Draw of 10^7 samples into the form's 571 x 293
// image control, beside one FindMaxMin pass over the same samples (the floor
// for a renderer that reads every sample once). bench/run prints them beside
// matplotlib's Agg rendering of the same data.
#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchData.h"
#include "block/Block.h"
#include "raster/Image.h"

namespace {

constexpr int kN = 10'000'000;

// A slow sine with noise, as a traced and shaped envelope might look.
blk::Block& Data() {
  static blk::Block b = [] {
    blk::Block r = Noise(kN, 1, 0.1, 0.0);
    for (int k = 0; k < kN; ++k) r[k] = std::sin(k * 1e-6) + r[k];
    return r;
  }();
  return b;
}

void Draw(benchmark::State& state) {
  raster::TImage img(571, 293);
  blk::Block& b = Data();
  for (auto _ : state) {
    b.Draw(&img, 0.0, 0.0, 0, 0);
    benchmark::DoNotOptimize(img.Picture()->Pixels());
  }
}

void FindMaxMin(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Data().FindMaxMin(0, -1));
}

}  // namespace

BENCHMARK(Draw)->Unit(benchmark::kMillisecond);
BENCHMARK(FindMaxMin)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
