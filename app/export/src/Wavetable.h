// Internal to Encode: envelopes as the frames of a wavetable, a WAV file with
// the chunks wavetable synthesizers read its frame size from, or Surge's own
// .wt file.
#pragma once

#include <cstddef>
#include <vector>

#include "export/Export.h"

namespace exports {

// The most frames of each: what the synthesizers that read them take.
constexpr std::size_t kMostWavFrames = 256;
constexpr std::size_t kMostWtFrames = 512;

// One frame of settings.iTableSize samples from s: resampled over the cycle
// (its end crossfaded into its start when seamless), less its mean unless
// bKeepDc, scaled to a largest magnitude of 1 (a cycle of zeros stays so).
std::vector<float> Cycle(const Series& s, const ExportSettings& settings);

// The frames one after another as a 32-bit float WAV with "clm " (and "srge"
// for a frame size other than 2048).
void WriteWavetable(const std::vector<Series>& frames, const ExportSettings& settings,
                    ByteSink& sink);
// The frames as a .wt file: "vawt", the frame size, the count, flags 0
// (32-bit floats), the samples.
void WriteSurgeWavetable(const std::vector<Series>& frames, const ExportSettings& settings,
                         ByteSink& sink);

}  // namespace exports
