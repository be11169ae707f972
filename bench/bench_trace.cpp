// Tracing figures on a white 8000 x 4000 picture with a drawn curve: reading
// the file's bytes once (the floor), the trace alone over a decoded picture,
// the same with a mask, and the command line's whole job on a 24-bit bitmap file (decode, trace,
// shape, save). bench/run prints them beside
// numpy and PIL doing the same work (peer_trace.py).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "core/Envelope.h"
#include "core/Mask.h"
#include "core/Run.h"
#include "core/Trace.h"
#include "io/EnvelopeFile.h"
#include "BmpFixture.h"

namespace {

constexpr int kW = 8000, kH = 4000;

// The curve's top row in column x: three periods of a sine over the middle
// half of the picture, drawn 3 pixels thick and joined from column to column.
int CurveRow(int x) {
  return static_cast<int>(kH * (0.5 + 0.25 * std::sin(2 * M_PI * 3 * x / kW)));
}

const std::vector<std::uint32_t>& Pixels() {
  static const std::vector<std::uint32_t> pixels = [] {
    std::vector<std::uint32_t> p(std::size_t(kW) * kH, 0xFFFFFF);
    for (int x = 0; x < kW; ++x) {
      const int a = CurveRow(x), b = CurveRow(x + 1 < kW ? x + 1 : x);
      for (int y = std::min(a, b); y <= std::max(a, b) + 2 && y < kH; ++y)
        p[std::size_t(y) * kW + std::size_t(x)] = 0x201818;
    }
    return p;
  }();
  return pixels;
}

// The picture as a 24-bit Windows bitmap, written once.
const std::string& BitmapFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/imgenv_bench_trace.bmp";
    const Bytes file = Bitmap24(kW, kH, Pixels());
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size()) std::abort();
    std::fclose(f);
    std::atexit([] { std::remove("/tmp/imgenv_bench_trace.bmp"); });
    return p;
  }();
  return path;
}

// Reading the file's bytes once into a buffer kept from run to run, as the
// reader reads them (pread): the floor for any trace of the file.
void ReadFileOnce(benchmark::State& state) {
  const int fd = ::open(BitmapFile().c_str(), O_RDONLY);
  std::vector<unsigned char> buffer(std::size_t{256} << 10);
  for (auto _ : state) {
    off_t at = 0;
    for (ssize_t n; (n = ::pread(fd, buffer.data(), buffer.size(), at)) > 0;) at += n;
    benchmark::DoNotOptimize(buffer.data());
  }
  ::close(fd);
}

void TraceAlone(benchmark::State& state) {
  pic::TBitmap bitmap;
  bitmap.Assign(kW, kH, Pixels());
  blk::Block trace;
  for (auto _ : state) {
    TraceCurve(trace, bitmap, 0.5);
    benchmark::DoNotOptimize(trace.Data());
  }
}

// The same trace with a mask painted by hand over a tenth of the picture (a
// legend box in a corner): every row copied and its masked pixels whitened.
void TraceMasked(benchmark::State& state) {
  pic::TBitmap bitmap;
  bitmap.Assign(kW, kH, Pixels());
  auto mask = std::make_shared<trace::Mask>(kW, kH);
  for (int y = 0; y < kH / 3; ++y)
    for (int x = 0; x < kW * 3 / 10; ++x) mask->Set(x, y, true);
  trace::TraceOptions options;
  options.mask = mask;
  for (auto _ : state) {
    const trace::TraceResult traced = core::Trace(bitmap, options);
    benchmark::DoNotOptimize(traced.trace.Data());
  }
}

void DecodeTraceShapeSave(benchmark::State& state) {
  const std::string& picture = BitmapFile();
  const std::string out = "/tmp/imgenv_bench_trace.env";
  for (auto _ : state) {
    blk::Block trace, envelope;
    {
      pic::RowReader rows(picture);
      TraceCurve(trace, rows, 0.5);
    }
    ShapeEnvelope(envelope, trace, 60, true);
    io::SaveReplacing(envelope, out);
  }
  std::remove(out.c_str());
}

}  // namespace

BENCHMARK(ReadFileOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(TraceAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(TraceMasked)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeTraceShapeSave)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
