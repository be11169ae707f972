// Wavetables as synthesizers load them. The "clm " text names the frame size
// and says "wavetable", even in length so that no pad byte follows it (some
// loaders do not skip one and then find no data chunk). The synthesizers
// that read clm take the frame size from it only when it says 2048; Surge
// reads "srge" (version 1, then the frame size) for the others.
#include "Wavetable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "Stretch.h"
#include "Wav.h"
#include "ValueError.h"

namespace exports {

namespace {

std::string Le32(std::uint32_t v) {
  std::string bytes(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = char((v >> (8 * i)) & 0xFF);
  return bytes;
}

std::string Le16(std::uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }

void CheckFrames(const std::vector<Series>& frames, std::size_t nMost, const char* szFormat) {
  if (frames.empty()) throw ValueError("a wavetable needs at least one envelope");
  if (frames.size() > nMost)
    throw ValueError(std::to_string(frames.size()) + " envelopes: a " + szFormat +
                      " holds at most " + std::to_string(nMost) + " frames");
}

// Every frame's samples, one frame after another.
std::vector<float> Samples(const std::vector<Series>& frames, const ExportSettings& settings) {
  std::vector<float> all;
  all.reserve(frames.size() * std::size_t(settings.iTableSize));
  for (const Series& s : frames) {
    const std::vector<float> cycle = Cycle(s, settings);
    all.insert(all.end(), cycle.begin(), cycle.end());
  }
  return all;
}

}  // namespace

std::vector<float> Cycle(const Series& s, const ExportSettings& settings) {
  const auto m = static_cast<std::size_t>(settings.iTableSize);
  std::vector<double> cycle(m);
  if (settings.bSeamless) {
    // The shape over m + fade samples; the cycle is its last m, their last
    // fade samples crossfaded into the fade samples before the first, so that
    // the end leads into the start.
    const std::size_t fade = m / 16;
    const Stretch stretch(s.values.size(), m + fade);
    for (std::size_t i = 0; i < m; ++i) cycle[i] = stretch.At(fade + i, s.values.data());
    for (std::size_t j = 0; j < fade; ++j) {
      const double w = double(j + 1) / double(fade);
      cycle[m - fade + j] = (1 - w) * cycle[m - fade + j] + w * stretch.At(j, s.values.data());
    }
  } else {
    const Stretch stretch(s.values.size(), m);
    for (std::size_t i = 0; i < m; ++i) cycle[i] = stretch.At(i, s.values.data());
  }
  if (!settings.bKeepDc) {
    double dSum = 0.0;
    for (const double x : cycle) dSum += x;
    const double dMean = dSum / double(m);
    for (double& x : cycle) x -= dMean;
  }
  double dPeak = 0.0;
  for (const double x : cycle) dPeak = std::max(dPeak, std::fabs(x));
  std::vector<float> out(m, 0.0f);
  if (dPeak > 0.0)
    for (std::size_t i = 0; i < m; ++i) out[i] = static_cast<float>(cycle[i] / dPeak);
  return out;
}

void WriteWavetable(const std::vector<Series>& frames, const ExportSettings& settings,
                    ByteSink& sink) {
  CheckFrames(frames, kMostWavFrames, "wavetable WAV");
  const auto m = static_cast<std::uint32_t>(settings.iTableSize);
  std::string clm = "<!>" + std::to_string(m) + " 00000000 wavetable (imgenv)";
  if (clm.size() % 2 != 0) clm.push_back('\0');
  std::string chunks = Chunk("clm ", clm);
  if (m != 2048) chunks += Chunk("srge", Le32(1) + Le32(m));
  const std::vector<float> samples = Samples(frames, settings);
  WriteWav(
      samples.size(), settings.iRate, chunks,
      [&](std::size_t first, float* out, std::size_t count) {
        std::copy(samples.begin() + std::ptrdiff_t(first),
                  samples.begin() + std::ptrdiff_t(first + count), out);
      },
      sink);
}

void WriteSurgeWavetable(const std::vector<Series>& frames, const ExportSettings& settings,
                         ByteSink& sink) {
  CheckFrames(frames, kMostWtFrames, "Surge .wt file");
  const std::vector<float> samples = Samples(frames, settings);
  std::string header = "vawt" + Le32(static_cast<std::uint32_t>(settings.iTableSize)) +
                       Le16(static_cast<std::uint16_t>(frames.size())) + Le16(0);
  sink.Expect(header.size() + 4 * samples.size());
  sink.Put(header);
  static_assert(std::endian::native == std::endian::little, "samples are written as they lie");
  sink.Put(std::string_view(reinterpret_cast<const char*>(samples.data()), 4 * samples.size()));
}

}  // namespace exports
