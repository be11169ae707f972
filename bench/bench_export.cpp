// Exporting an envelope of 10^7 values into each format, to a file through
// the command line's temporary-file path (CSV also from values read piece by
// piece, as `export` reads a file, beside the least a CSV writer does), and
// breakpoints of 10^5 values with the segment count beside the fewest
// possible. bench/run prints them beside numpy and scipy doing the same
// (peer_export.py).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "export/Choice.h"
#include "io/PendingFile.h"
#include "export/Export.h"
#include "OptimalSegments.h"

namespace {

// A power envelope, 60 dB over three swells, at 48 kHz: every value has all
// its digits.
const exports::Series& Envelope(std::size_t n) {
  static exports::Series s = [n] {
    exports::Series e{std::vector<double>(n), 0.0, 1.0 / 48000};
    for (std::size_t k = 0; k < n; ++k)
      e.values[k] = std::pow(10.0, 3.0 + 3.0 * std::sin(6 * M_PI * double(k) / double(n)));
    return e;
  }();
  return s;
}

void ExportTo(benchmark::State& state, exports::Format eFormat) {
  const exports::Series& s = Envelope(10'000'000);
  exports::ExportSettings settings;
  settings.eFormat = eFormat;
  const std::string path = "/tmp/imgenv_bench_export.out";
  for (auto _ : state) {
    // A new file each time: a replaced one is flushed to the disk first,
    // which the peers do not do.
    state.PauseTiming();
    std::remove(path.c_str());
    state.ResumeTiming();
    io::PendingFile file(path);
    exports::PendingSink sink(file);
    exports::Encode(s, settings, sink);
    file.Commit();
  }
  std::remove(path.c_str());
}

void Csv(benchmark::State& state) { ExportTo(state, exports::Format::kCsv); }

// The values copied out in pieces of 4096, as `export` reads them from a
// file.
class Pieces final : public exports::ValueSource {
public:
  explicit Pieces(const exports::Series& s) : m_s(s) {}
  std::uint64_t Size() const override { return m_s.values.size(); }
  void Read(std::uint64_t k, std::size_t n, double* out) const override {
    std::copy_n(m_s.values.data() + k, n, out);
  }

private:
  const exports::Series& m_s;
};

void CsvPieceByPiece(benchmark::State& state) {
  const exports::Series& s = Envelope(10'000'000);
  exports::ExportSettings settings;
  settings.eFormat = exports::Format::kCsv;
  const std::string path = "/tmp/imgenv_bench_export.out";
  const Pieces pieces(s);
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(path.c_str());
    state.ResumeTiming();
    io::PendingFile file(path);
    exports::PendingSink sink(file);
    exports::Encode(pieces, s.dOrigin, s.dStep, settings, sink);
    file.Commit();
  }
  std::remove(path.c_str());
}

// The least a CSV writer does: the shortest text of each time and value into
// a buffer, written out with fwrite a megabyte at a time; no check, no
// temporary file.
void MinimalCsvWriter(benchmark::State& state) {
  const exports::Series& s = Envelope(10'000'000);
  const std::string path = "/tmp/imgenv_bench_export.out";
  std::vector<char> buffer((1 << 20) + 128);
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(path.c_str());
    state.ResumeTiming();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("time,value\n", f);
    char* p = buffer.data();
    for (std::size_t k = 0; k < s.values.size(); ++k) {
      p = std::to_chars(p, p + 32, s.dOrigin + double(k) * s.dStep).ptr;
      *p++ = ',';
      p = std::to_chars(p, p + 32, s.values[k]).ptr;
      *p++ = '\n';
      if (p - buffer.data() > (1 << 20)) {
        std::fwrite(buffer.data(), 1, static_cast<std::size_t>(p - buffer.data()), f);
        p = buffer.data();
      }
    }
    std::fwrite(buffer.data(), 1, static_cast<std::size_t>(p - buffer.data()), f);
    std::fclose(f);
  }
  std::remove(path.c_str());
}
void Txt(benchmark::State& state) { ExportTo(state, exports::Format::kTxt); }
void Json(benchmark::State& state) { ExportTo(state, exports::Format::kJson); }
void Wav(benchmark::State& state) { ExportTo(state, exports::Format::kWav); }
void Wavetable(benchmark::State& state) { ExportTo(state, exports::Format::kWavetable); }

// 10^5 values of each drawn shape at 0.5% of its range; the counters give our
// segments, the fewest, and the largest ratio of the two over the shapes.
void Breakpoints(benchmark::State& state) {
  const auto shapes = DrawnEnvelopes(100'000);
  std::vector<double> errors;
  for (const auto& v : shapes) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    errors.push_back(0.005 * (*hi - *lo));
  }
  std::size_t nOurs = 0;
  for (auto _ : state) {
    nOurs = 0;
    for (std::size_t i = 0; i < shapes.size(); ++i)
      nOurs += exports::Simplify({shapes[i], 0.0, 1.0}, errors[i]).size() - 1;
  }
  // Each shape's count against its fewest: the worst of them must stay at 1.5.
  double worst = 0.0;
  long nFewest = 0;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const int fewest = OptimalSegments(shapes[i], errors[i]);
    const auto ours = exports::Simplify({shapes[i], 0.0, 1.0}, errors[i]).size() - 1;
    worst = std::max(worst, double(ours) / fewest);
    nFewest += fewest;
  }
  state.counters["segments"] = double(nOurs);
  state.counters["fewest"] = double(nFewest);
  state.counters["worst_ratio"] = worst;
}

}  // namespace

BENCHMARK(Csv)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CsvPieceByPiece)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MinimalCsvWriter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Txt)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Json)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Wav)->Unit(benchmark::kMillisecond);
BENCHMARK(Wavetable)->Unit(benchmark::kMillisecond);
BENCHMARK(Breakpoints)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
