// The curve finder's cost beside the plain trace, on the white 8000 x 4000
// bitmap file of bench_trace (a curve 3 pixels thick): reading and tracing
// the file plainly, finding its curves, the whole of the curve finder's trace
// (finding, then tracing curve 1 at full resolution), the sheet stage that
// --auto puts before it (the picture read whole, no sheet found, not
// crooked) and the whole of --auto with it. bench/run prints them beside
// numpy doing a trace of its own (peer_curves.py).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Curves.h"
#include "core/OptionRules.h"
#include "core/Run.h"
#include "core/Sheet.h"
#include "core/Trace.h"
#include "BmpFixture.h"

namespace {

constexpr int kW = 8000, kH = 4000;

int CurveRow(int x) { return static_cast<int>(kH * (0.5 + 0.25 * std::sin(2 * M_PI * 3 * x / kW))); }

const std::string& BitmapFile() {
  static const std::string path = [] {
    std::vector<std::uint32_t> p(std::size_t(kW) * kH, 0xFFFFFF);
    for (int x = 0; x < kW; ++x) {
      const int a = CurveRow(x), b = CurveRow(x + 1 < kW ? x + 1 : x);
      for (int y = std::min(a, b); y <= std::max(a, b) + 2 && y < kH; ++y) p[std::size_t(y) * kW + std::size_t(x)] = 0x201818;
    }
    const std::string name = "/tmp/imgenv_bench_curves.bmp";
    const Bytes file = Bitmap24(kW, kH, p);
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size()) std::abort();
    std::fclose(f);
    std::atexit([] { std::remove("/tmp/imgenv_bench_curves.bmp"); });
    return name;
  }();
  return path;
}

// Written before any benchmark is timed.
const std::string& kWritten = BitmapFile();

void PlainTrace(benchmark::State& state) {
  for (auto _ : state) {
    blk::Block trace;
    pic::RowReader rows(BitmapFile());
    TraceCurve(trace, rows, 0.5);
    benchmark::DoNotOptimize(trace.Data());
  }
}

void FindCurves(benchmark::State& state) {
  for (auto _ : state) {
    const curves::Found found = curves::FindCurves(BitmapFile());
    benchmark::DoNotOptimize(found.curves.data());
  }
}

void AutoTrace(benchmark::State& state) {
  for (auto _ : state) {
    const curves::Found found = curves::FindCurves(BitmapFile());
    const trace::TraceResult r = curves::TraceFound(BitmapFile(), found, 0);
    benchmark::DoNotOptimize(r.trace.Data());
  }
}

void SheetStage(benchmark::State& state) {
  const trace::TraceOptions options = core::WithSheetAuto({});
  for (auto _ : state) {
    pic::TBitmap bitmap;
    benchmark::DoNotOptimize(sheet::Prepare(BitmapFile(), options, bitmap));
  }
}

void AutoWithSheet(benchmark::State& state) {
  const trace::TraceOptions options = core::FromCommandLine({}, true, std::nullopt);
  for (auto _ : state) {
    const trace::TraceResult r = core::Trace(BitmapFile(), options);
    benchmark::DoNotOptimize(r.trace.Data());
  }
}

}  // namespace

BENCHMARK(PlainTrace)->Unit(benchmark::kMillisecond);
BENCHMARK(FindCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(AutoTrace)->Unit(benchmark::kMillisecond);
BENCHMARK(SheetStage)->Unit(benchmark::kMillisecond);
BENCHMARK(AutoWithSheet)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
