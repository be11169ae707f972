// The envelope out of imgenv into other tools: a time axis and a number of
// points of one's choosing, text for spreadsheets and scripts, WAV files for
// samplers and wavetable synthesizers, breakpoint lists for envelope
// generators, and a tone to hear it by. Qt-free: the command line and the
// window call the same functions.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "picture/Error.h"

namespace blk { class Block; }

namespace exports {

// The values of an envelope and its time axis: value k lies at
// dOrigin + k * dStep.
struct Series {
  std::vector<double> values;
  double dOrigin = 0.0;
  double dStep = 1.0;
};

// The elements, origin and step of b.
Series SeriesOf(blk::Block& b);

// nPoints values by linear interpolation over s, the first and the last kept
// exactly (nPoints equal to the size of s gives the values unchanged); the
// step follows, so that the axis spans the same time. Throws imgenv::Error when
// nPoints is below 2 or s is empty.
Series Resample(const Series& s, int nPoints);

// The axis from 0 at the first value to dSeconds at the last. Throws
// imgenv::Error when s has fewer than 2 values or dSeconds is not above 0.
void SetDuration(Series& s, double dSeconds);

// The time from the first value to the last, when the axis says it: an
// envelope of step 1 (one per column, as tracing leaves it) has none.
std::optional<double> DurationOf(const Series& s);

enum class Format { kCsv, kTxt, kJson, kWav, kWavetable, kBreakpoints };

// "csv", "txt", "json", "wav", "wavetable", "breakpoints".
std::optional<Format> FormatNamed(std::string_view name);
// From the extension of path: .csv, .txt, .json, .wav (any case).
std::optional<Format> FormatOfPath(std::string_view path);
const char* FormatName(Format f);

// How breakpoints are written: lines "time value", a Csound linseg argument
// list, a SuperCollider Env, a Pd vline~ message.
enum class Style { kPlain, kCsound, kSuperCollider, kPd };
std::optional<Style> StyleNamed(std::string_view name);  // "plain", "csound", ...

struct ExportSettings {
  Format eFormat = Format::kCsv;
  // wav: samples per second, and the seconds the envelope lasts (none: one
  // sample per value); --normalise and --amplitude.
  int iRate = 48000;
  std::optional<double> duration;
  bool bNormalise = false;
  bool bAmplitude = false;
  // wavetable: samples in the one cycle, a power of two 256 .. 4096.
  int iTableSize = 2048;
  // breakpoints: the largest distance of any value from the segments, in the
  // values' unit or (bErrorPercent) in percent of the value range; or, when
  // nSegments > 0, that many segments at most with the error as low as found.
  double dMaxError = 0.5;
  bool bErrorPercent = true;
  int nSegments = 0;
  Style eStyle = Style::kPlain;
};

// Where encoded bytes go: a file, standard output, a string.
class ByteSink {
public:
  virtual ~ByteSink() = default;
  // Takes the next bytes; throws whatever the destination fails with.
  virtual void Put(std::string_view bytes) = 0;
  // Told first when the whole size is known: exactly nBytes will follow.
  virtual void Expect(std::uint64_t nBytes) { static_cast<void>(nBytes); }
};

// Checks the settings and s (finite values; what the format needs) before
// the first byte goes out, then writes s in the format. Throws imgenv::Error.
void Encode(const Series& s, const ExportSettings& settings, ByteSink& out);
std::string Encode(const Series& s, const ExportSettings& settings);

// The straight segments through some of the values of s: the first and the
// last value always, and no value further than dMaxError from the segments.
struct Breakpoint {
  double dTime;
  double dValue;
};
std::vector<Breakpoint> Simplify(const Series& s, double dMaxError);
// At most nSegments segments (nSegments >= 1), the error as low as found.
std::vector<Breakpoint> SimplifyToSegments(const Series& s, int nSegments);

// A sine of dTone Hz, shaped by the envelope read as power ratios (their
// square roots as amplitudes, the largest 1), dDuration seconds at iRate.
struct ToneSettings {
  double dTone = 440.0;
  double dDuration = 2.0;
  int iRate = 48000;
};
// Throws imgenv::Error when a value is negative or not finite, or the settings
// are out of range.
std::vector<float> RenderTone(const Series& s, const ToneSettings& settings);
// The samples as a mono 32-bit float WAV file.
void EncodeWav(const std::vector<float>& samples, int iRate, ByteSink& out);

}  // namespace exports
