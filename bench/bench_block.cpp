// Block core figures: Save+Load and the single-pass statistics over 10^7 elements.
// bench/run prints them beside numpy doing the same work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchData.h"

namespace {

constexpr int kN = 10'000'000;

blk::Block& Data() {
  // Filled on the first call and then shared by the benchmarks; the fixed seed gives the same
  // values in each run.
  static blk::Block b = Noise(kN, 1, 1.0, 0.0);
  return b;
}

void SaveLoad(benchmark::State& state) {
  const std::string path = "/tmp/imgenv_bench_block.env";
  // Fetched before the loop, so that generating the values is not timed as part of saving and
  // loading.
  blk::Block& b = Data();
  blk::Block r;
  for (auto _ : state) {
    if (!b.Save(path.c_str()) || !r.Load(path.c_str(), 0, -1)) state.SkipWithError("io");
    // Makes the loaded data count as used, so the compiler cannot discard the work.
    benchmark::DoNotOptimize(r.Data());
  }
  // Removed only after the loop, so later iterations save to a path that already exists.
  std::remove(path.c_str());
}

void FindMaxMin(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Data().FindMaxMin(0, -1));
}

void Sum(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Data().Sum(0, -1));
}

void StdDev(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Data().StdDev(0, -1));
}

}  // namespace

BENCHMARK(SaveLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(FindMaxMin)->Unit(benchmark::kMillisecond);
BENCHMARK(Sum)->Unit(benchmark::kMillisecond);
BENCHMARK(StdDev)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
