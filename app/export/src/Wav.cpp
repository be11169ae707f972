#include "Wav.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "Hold.h"
#include "Output.h"
#include "Scan.h"
#include "Stretched.h"
#include "ValueError.h"

namespace exports {

namespace {

constexpr std::uint32_t kFmtSize = 18;  // the non-PCM fmt chunk, with cbSize
constexpr std::uint16_t kIeeeFloat = 3;

void Put16(char*& p, std::uint16_t v) {
  *p++ = char(v & 0xFF);
  *p++ = char(v >> 8);
}
void Put32(char*& p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) *p++ = char((v >> (8 * i)) & 0xFF);
}
void PutId(char*& p, const char* id) {
  std::memcpy(p, id, 4);
  p += 4;
}

// Bytes after "RIFF" and its size, up to the samples.
double HeaderBytes(const std::string& chunks) {
  return 4 + (8 + kFmtSize) + (8 + 4) + double(chunks.size()) + 8;
}

}  // namespace

std::string Chunk(const char* id, std::string_view bytes) {
  std::string chunk(8, '\0');
  char* p = chunk.data();
  PutId(p, id);
  Put32(p, static_cast<std::uint32_t>(bytes.size()));
  chunk.append(bytes);
  if (bytes.size() % 2 != 0) chunk.push_back('\0');  // chunks are word-aligned
  return chunk;
}

void CheckWavSize(double nSamples, const std::string& chunks) {
  if (!(nSamples >= 1.0)) throw ValueError("a WAV file needs at least one sample");
  if (HeaderBytes(chunks) + 4.0 * nSamples > double(UINT32_MAX))
    throw ValueError("the WAV file would hold " + std::to_string(std::llround(nSamples)) +
                      " samples, more than the 4 GiB a WAV file can; a shorter duration or a "
                      "lower rate will do");
}

void WriteWav(std::size_t nSamples, int iRate, const std::string& chunks,
              const SampleSource& source, ByteSink& sink) {
  CheckWavSize(double(nSamples), chunks);
  // The byte rate, 4 bytes a sample, is a 32-bit field.
  if (static_cast<std::uint64_t>(iRate) * 4 > UINT32_MAX)
    throw imgenv::Error(imgenv::ErrorKind::kValue, "",
                        "the rate " + std::to_string(iRate) + " is above the " +
                            std::to_string(UINT32_MAX / 4) +
                            " samples per second a 32-bit float WAV file can tell");
  const auto dataBytes = static_cast<std::uint32_t>(4 * nSamples);
  sink.Expect(8 + std::uint64_t(HeaderBytes(chunks)) + dataBytes);
  Output out(sink);
  char* p = out.Reserve();
  PutId(p, "RIFF");
  Put32(p, static_cast<std::uint32_t>(HeaderBytes(chunks)) + dataBytes);
  PutId(p, "WAVE");
  PutId(p, "fmt ");
  Put32(p, kFmtSize);
  Put16(p, kIeeeFloat);
  Put16(p, 1);  // mono
  Put32(p, static_cast<std::uint32_t>(iRate));
  Put32(p, static_cast<std::uint32_t>(iRate) * 4);
  Put16(p, 4);   // bytes per frame
  Put16(p, 32);  // bits per sample
  Put16(p, 0);   // no extension
  PutId(p, "fact");
  Put32(p, 4);
  Put32(p, static_cast<std::uint32_t>(nSamples));
  out.Commit(p);
  out.Text(chunks);
  p = out.Reserve();
  PutId(p, "data");
  Put32(p, dataBytes);
  out.Commit(p);
  out.Flush();

  // The samples straight from a buffer of their own, in large pieces.
  static_assert(std::endian::native == std::endian::little, "samples are written as they lie");
  constexpr std::size_t kChunk = 1 << 16;
  std::vector<float> samples(std::min(kChunk, nSamples));
  for (std::size_t at = 0; at < nSamples; at += kChunk) {
    const std::size_t n = std::min(kChunk, nSamples - at);
    source(at, samples.data(), n);
    sink.Put(std::string_view(reinterpret_cast<const char*>(samples.data()), 4 * n));
  }
}

namespace {

// The smpl chunk of the settings' loop over the m samples that the values on
// axis become, or nothing: a sampler plays the loop while the note is held.
std::string SampleLoop(const Axis& axis, const ExportSettings& settings, std::size_t m) {
  if (!settings.loop) return "";
  const Hold hold = LoopOf(axis, settings);
  const double dScale = axis.n > 1 ? double(m - 1) / double(axis.n - 1) : 1.0;
  auto frame = [&](std::size_t k) { return static_cast<std::uint32_t>(std::llround(double(k) * dScale)); };
  std::string b(60, '\0');
  char* p = b.data();
  Put32(p, 0);  // manufacturer
  Put32(p, 0);  // product
  Put32(p, static_cast<std::uint32_t>(std::llround(1e9 / settings.iRate)));  // ns a sample
  Put32(p, 60);  // the unity note, middle C
  Put32(p, 0);   // its fraction
  Put32(p, 0);   // no SMPTE format
  Put32(p, 0);   // nor offset
  Put32(p, 1);   // one loop
  Put32(p, 0);   // no sampler data
  Put32(p, 0);   // the loop's cue point
  Put32(p, 0);   // forward
  Put32(p, frame(*hold.loopStart));
  Put32(p, frame(*hold.sustain));  // its last sample, played
  Put32(p, 0);  // no fraction
  Put32(p, 0);  // for ever
  return Chunk("smpl", b);
}

// The index of the first value for which bad(v) holds, or the count.
template <class Bad>
std::uint64_t FirstWhere(const ValueSource& values, Bad&& bad) {
  std::uint64_t at = 0, found = values.Size();
  values.ForEachPiece([&](const double* v, std::size_t n) {
    for (std::size_t i = 0; i < n && found == values.Size(); ++i)
      if (bad(v[i])) found = at + i;
    at += n;
  });
  return found;
}

// The largest of the values (at least one).
double Largest(const ValueSource& values) {
  double dMax = -HUGE_VAL;
  values.ForEachPiece([&](const double* v, std::size_t n) { dMax = std::max(dMax, *std::max_element(v, v + n)); });
  return dMax;
}

}  // namespace

double WavSamples(std::uint64_t n, const ExportSettings& settings) {
  return settings.duration ? std::round(*settings.duration * settings.iRate) : double(n);
}

void WriteEnvelopeWav(const ValueSource& values, const Axis& axis, const ExportSettings& settings,
                      ByteSink& sink) {
  const std::uint64_t n = values.Size();
  const double nWanted = WavSamples(n, settings);
  CheckWavSize(nWanted, "");
  // The values as written, when they differ: worked out as they are read.
  std::optional<Shaped> shaped;
  const ValueSource* v = &values;
  if (settings.bAmplitude || settings.bNormalise) {
    if (settings.bAmplitude)
      if (const std::uint64_t k = FirstWhere(values, [](double x) { return x < 0.0; }); k < n)
        throw imgenv::Error(imgenv::ErrorKind::kValue, "", "amplitudes: value " + std::to_string(k) +
                          " is negative and has no square root");
    std::optional<double> divisor;
    if (settings.bNormalise) {
      const double dMax = Largest(Shaped(values, settings.bAmplitude, std::nullopt));
      if (!(dMax > 0.0))
        throw imgenv::Error(imgenv::ErrorKind::kValue, "", "normalising: the largest value is not above 0; it cannot become 1");
      divisor = dMax;
    }
    v = &shaped.emplace(values, settings.bAmplitude, divisor);
    // Encode checked the values as they were against the float range.
    if (const std::uint64_t k = FirstWhere(*v, [](double x) { return FirstBeyondFloat(&x, 1) == 0; }); k < n)
      throw imgenv::Error(imgenv::ErrorKind::kValue, "", "value " + std::to_string(k) +
                        " is too large for a 32-bit float WAV; normalising helps");
  }
  const auto m = static_cast<std::size_t>(nWanted);
  const Stretched stretched(*v, m);
  // One sample per value: a plain conversion.
  const ValueSource& samples = m == n ? *v : stretched;
  std::vector<double> piece;
  WriteWav(
      m, settings.iRate, SampleLoop(axis, settings, m),
      [&](std::size_t first, float* out, std::size_t count) {
        piece.resize(count);
        samples.Read(first, count, piece.data());
        for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(piece[i]);
      },
      sink);
}

void EncodeWav(const std::vector<float>& samples, int iRate, ByteSink& sink) {
  WriteWav(
      samples.size(), iRate, "",
      [&](std::size_t first, float* out, std::size_t count) {
        std::memcpy(out, samples.data() + first, 4 * count);
      },
      sink);
}

}  // namespace exports
