// Internal to the encoders: mono 32-bit float WAV files (WAVE_FORMAT_IEEE_FLOAT
// with the fact chunk that format requires).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "export/Export.h"
#include "Hold.h"

namespace exports {

// Fills out[0 .. nCount - 1] with samples iFirst on.
using SampleSource = std::function<void(std::size_t iFirst, float* out, std::size_t nCount)>;

// A RIFF chunk: the id, the size and the bytes, and a pad byte after an odd
// size.
std::string Chunk(const char* id, std::string_view bytes);

// Throws imgenv::Error when nSamples does not fit a WAV file (4 GiB) or is 0.
void CheckWavSize(double nSamples, const std::string& chunks);

// The file: fmt, fact, the chunks given (whole chunks, each from Chunk), then
// the nSamples samples that source gives, as little-endian floats.
void WriteWav(std::size_t nSamples, int iRate, const std::string& chunks,
              const SampleSource& source, ByteSink& sink);

// The samples of a WAV of n values: the duration's, or one per value.
double WavSamples(std::uint64_t n, const ExportSettings& settings);

// The envelope as a WAV (its values within the float range unless shaped by
// --amplitude or --normalise): resampled to the duration's samples (one per
// value without a duration), square-rooted and normalised as asked, each
// sample worked out as it is written; the loop placed on axis.
void WriteEnvelopeWav(const ValueSource& values, const Axis& axis, const ExportSettings& settings,
                      ByteSink& sink);

}  // namespace exports
