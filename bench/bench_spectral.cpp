// Spectral and filter figures: Convolve with a 101-tap kernel over 10^6
// samples, FilterBlock of 40 sections over 10^7 samples and a Histogram of
// 10^7 values into 1000 bins. bench/run prints them beside numpy and scipy.
#include <benchmark/benchmark.h>

#include "BenchData.h"
#include "block/BandFilter.h"

namespace {

void Convolve(benchmark::State& state) {
  const blk::Block x = Noise(1'000'000, 1, 1.0, 0.0);
  blk::Block kernel = Noise(101, 2, 1.0, 0.0);
  blk::Block work;
  for (auto _ : state) {
    state.PauseTiming();
    work = x;
    state.ResumeTiming();
    work.Convolve(kernel, nullptr, nullptr, 0);
    benchmark::DoNotOptimize(work.Data());
  }
}

void FilterBlock(benchmark::State& state) {
  const blk::Block x = Noise(10'000'000, 3, 1.0, 0.0);
  blk::BandFilter f;
  f.Design(0.1, 0.02, 80);
  blk::Block work;
  for (auto _ : state) {
    state.PauseTiming();
    work = x;
    state.ResumeTiming();
    f.FilterBlock(work, nullptr, nullptr, 0);
    benchmark::DoNotOptimize(work.Data());
  }
}

// Values spread over the bins and a little beyond both ends.
void Histogram(benchmark::State& state) {
  blk::Block x = Noise(10'000'000, 4, 250.0, 500.0);
  blk::Block bins(1000);
  for (auto _ : state) {
    x.Histogram(bins, 0, -1);
    benchmark::DoNotOptimize(bins.Data());
  }
}

}  // namespace

BENCHMARK(Convolve)->Unit(benchmark::kMillisecond);
BENCHMARK(FilterBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(Histogram)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
