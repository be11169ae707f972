// The work of the Python module's calls (peer_python.py) done in-process in
// C++ on the same white 8000 x 4000 picture with a drawn curve: the trace of
// a bitmap file and of the picture in memory, plain and with --auto; the
// picture written to a file first and then traced; four traces one after
// the other and on four threads at once. bench/run prints the module's
// times beside these: a ratio near 1 is the cost of the call from Python.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "BmpFixture.h"
#include "core/OptionRules.h"
#include "core/Run.h"

namespace {

constexpr int kW = 8000, kH = 4000;

// Three periods of a sine over the middle half, 3 pixels thick, joined from
// column to column (bench_trace's picture; compare_trace.draw_picture's).
const std::vector<std::uint32_t>& Pixels() {
  static const std::vector<std::uint32_t> pixels = [] {
    auto row = [](int x) { return static_cast<int>(kH * (0.5 + 0.25 * std::sin(2 * M_PI * 3 * x / kW))); };
    std::vector<std::uint32_t> p(std::size_t(kW) * kH, 0xFFFFFF);
    for (int x = 0; x < kW; ++x) {
      const int a = row(x), b = row(x + 1 < kW ? x + 1 : x);
      for (int y = std::min(a, b); y <= std::max(a, b) + 2 && y < kH; ++y) p[std::size_t(y) * kW + std::size_t(x)] = 0x201818;
    }
    return p;
  }();
  return pixels;
}

void WriteBitmap(const std::string& path) {
  const Bytes file = Bitmap24(kW, kH, Pixels());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size()) std::abort();
  std::fclose(f);
}

// Written once, before any timing.
const std::string& BitmapFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/imgenv_bench_python.bmp";
    WriteBitmap(p);
    std::atexit([] { std::remove("/tmp/imgenv_bench_python.bmp"); });
    return p;
  }();
  return path;
}

core::Request Request(bool bAuto) {
  core::Request r;
  r.options = core::FromCommandLine({}, bAuto, std::nullopt);
  return r;
}

void TracePath(benchmark::State& state) {
  BitmapFile();
  for (auto _ : state) benchmark::DoNotOptimize(core::Run(BitmapFile(), Request(false)).envelope.Data());
}

void TracePathAuto(benchmark::State& state) {
  BitmapFile();
  for (auto _ : state) benchmark::DoNotOptimize(core::Run(BitmapFile(), Request(true)).envelope.Data());
}

// The picture in memory: the module reads a numpy array row by row, C++ a
// decoded bitmap.
void TraceInMemory(benchmark::State& state) {
  pic::TBitmap bitmap;
  bitmap.Assign(kW, kH, Pixels());
  for (auto _ : state) benchmark::DoNotOptimize(core::Run(bitmap, Request(false)).envelope.Data());
}

void TraceInMemoryAuto(benchmark::State& state) {
  pic::TBitmap bitmap;
  bitmap.Assign(kW, kH, Pixels());
  for (auto _ : state) benchmark::DoNotOptimize(core::Run(bitmap, Request(true)).envelope.Data());
}

// The picture in memory written to a bitmap file, then traced from there.
void InMemoryThroughAFile(benchmark::State& state) {
  const std::string path = "/tmp/imgenv_bench_python_written.bmp";
  for (auto _ : state) {
    WriteBitmap(path);
    benchmark::DoNotOptimize(core::Run(path, Request(false)).envelope.Data());
  }
  std::remove(path.c_str());
}

void FourInSeries(benchmark::State& state) {
  BitmapFile();
  for (auto _ : state)
    for (int i = 0; i < 4; ++i) benchmark::DoNotOptimize(core::Run(BitmapFile(), Request(false)).envelope.Data());
}

void FourThreads(benchmark::State& state) {
  BitmapFile();
  for (auto _ : state) {
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i)
      threads.emplace_back([] { benchmark::DoNotOptimize(core::Run(BitmapFile(), Request(false)).envelope.Data()); });
  }
}

}  // namespace

BENCHMARK(TracePath)->Unit(benchmark::kMillisecond);
BENCHMARK(TracePathAuto)->Unit(benchmark::kMillisecond);
BENCHMARK(TraceInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(TraceInMemoryAuto)->Unit(benchmark::kMillisecond);
BENCHMARK(InMemoryThroughAFile)->Unit(benchmark::kMillisecond);
BENCHMARK(FourInSeries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
