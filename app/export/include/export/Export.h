// The envelope out of imgenv into other tools: a time axis and a number of
// points of one's choosing, text for spreadsheets and scripts, WAV files for
// samplers and wavetable synthesizers, breakpoint lists for envelope
// generators, and a tone to hear it by. Qt-free: the command line and the
// window call the same functions.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/ValueSource.h"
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
// step follows, so that the axis spans the same time, but for a step of 1 (no
// time axis), which stays. Throws imgenv::Error when
// nPoints is below 2 or s is empty.
Series Resample(const Series& s, int nPoints);
// The step that Resample gives n values of step dStep. Throws as Resample.
double ResampledStep(std::uint64_t n, double dStep, int nPoints);

// The axis from 0 at the first value to dSeconds at the last. Throws
// imgenv::Error when s has fewer than 2 values or dSeconds is not above 0.
void SetDuration(Series& s, double dSeconds);
// The same axis for n values, into dOrigin and dStep.
void SetDuration(std::uint64_t n, double dSeconds, double& dOrigin, double& dStep);

// The time from the first value to the last, when the axis says it: an
// envelope of step 1 (one per column, as tracing leaves it) has none.
std::optional<double> DurationOf(const Series& s);
std::optional<double> DurationOf(std::uint64_t n, double dStep);

enum class Format {
  kCsv, kTxt, kJson, kWav, kWavetable, kWt, kBreakpoints, kMidi, kSfz, kVitalLfo
};

// "csv", "txt", "json", "wav", "wavetable", "wt", "breakpoints", "midi",
// "sfz", "vitallfo".
std::optional<Format> FormatNamed(std::string_view name);
// From the extension of path: .csv, .txt, .json, .wav, .wt, .mid, .sfz,
// .vitallfo (any case).
std::optional<Format> FormatOfPath(std::string_view path);
const char* FormatName(Format f);

// How breakpoints are written: lines "time value", Csound orchestra lines
// (linseg or expseg into aenv), a SuperCollider Env, a Pd vline~ message.
enum class Style { kPlain, kCsound, kSuperCollider, kPd };
std::optional<Style> StyleNamed(std::string_view name);  // "plain", "csound", ...

// How the values are heard: power ratios (10 log10 of them in dB, what a
// trace gives), amplitudes (20 log10), or a quantity with no decibels.
enum class Scale { kPower, kAmplitude, kLinear };
std::optional<Scale> ScaleNamed(std::string_view name);  // "power", "amplitude", "linear"

// The unit of the largest error of breakpoints: the values' own, percent of
// their range, or decibels of the level heard.
enum class ErrorUnit { kValue, kPercent, kDb };

struct ExportSettings {
  Format eFormat = Format::kCsv;
  // wav: samples per second, and the seconds the envelope lasts (none: one
  // sample per value); --normalise and --amplitude.
  // csv: the time of the last value is origin + duration exactly.
  int iRate = 48000;
  std::optional<double> duration;
  // csv, txt: a decimal comma, csv's fields then separated by ";".
  bool bDecimalComma = false;
  // csv, json: the unit of the values ("dB", "V"); empty when not known. The
  // time is in seconds.
  std::string yUnit;
  bool bNormalise = false;
  bool bAmplitude = false;
  // wavetable, wt: samples in a cycle, a power of two 256 .. 4096; the
  // mean kept (else taken away); the end crossfaded into the start.
  int iTableSize = 2048;
  bool bKeepDc = false;
  bool bSeamless = false;
  // breakpoints: what the values are; the largest distance of any value
  // from the segments in errorUnit (none: dB for power and amplitude,
  // percent for linear values), levels more than dFloorDb below the largest
  // counting as that floor (silence); or, when nSegments > 0, that many
  // segments at most with the error as low as found.
  Scale eScale = Scale::kPower;
  double dMaxError = 0.5;
  std::optional<ErrorUnit> errorUnit;
  double dFloorDb = -90.0;
  int nSegments = 0;
  Style eStyle = Style::kPlain;
  // supercollider breakpoints, sfz, wav: where a synthesizer holds the note
  // (SuperCollider's releaseNode, SFZ's release start), in the axis's unit,
  // or (bSustainAuto) where the longest flat stretch after the peak ends; and
  // the loop from A to B while the note is held (loopNode to releaseNode, a
  // WAV's smpl loop). Not both.
  std::optional<double> sustain;
  bool bSustainAuto = false;
  std::optional<std::pair<double, double>> loop;
  // midi: the controller, the tempo in quarter notes a minute and the ticks
  // of a quarter note.
  int iCc = 11;
  double dTempo = 120.0;
  int iPpq = 480;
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

// The formats written as the values are read, in bounded memory whatever
// their count: csv, txt, json and wav.
bool Streams(Format f);
// Encode for a format that Streams, the values on the axis dOrigin + k *
// dStep read piece by piece (a pass for each check, and one to write them):
// the bytes Encode writes.
void Encode(const ValueSource& values, double dOrigin, double dStep, const ExportSettings& settings,
            ByteSink& out);

// Several envelopes as the frames of one wavetable, in their order: the
// formats wavetable (at most 256 frames) and wt (at most 512). Throws
// imgenv::Error, also for another format.
void EncodeFrames(const std::vector<Series>& frames, const ExportSettings& settings,
                  ByteSink& out);
std::string EncodeFrames(const std::vector<Series>& frames, const ExportSettings& settings);
// Whether the format holds frames of a wavetable.
bool HoldsFrames(Format f);
// Whether the format is bytes, not text: wav, wavetable, wt, midi.
bool IsBinary(Format f);

// The straight segments through some of the values of s: the first and the
// last value always, and no value further than dMaxError from the segments.
struct Breakpoint {
  double dTime;
  double dValue;
};
std::vector<Breakpoint> Simplify(const Series& s, double dMaxError);
// At most nSegments segments (nSegments >= 1), the error as low as found.
std::vector<Breakpoint> SimplifyToSegments(const Series& s, int nSegments);

// The breakpoints that the settings ask for (scale, error, floor, segments)
// of the curve that the style draws between them: exponential segments
// (Csound expseg, SuperCollider \exp) for power and amplitude values in
// Csound and SuperCollider, straight ones otherwise. Levels below the floor
// are written as the floor where the segments are exponential. Throws
// imgenv::Error.
struct BreakpointList {
  std::vector<Breakpoint> points;
  bool bExponential = false;
};
BreakpointList BreakpointsFor(const Series& s, const ExportSettings& settings);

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
// The file that EncodeWav(RenderTone(...)) writes, each sample worked out as
// it is written from values read piece by piece: bounded memory whatever the
// envelope's length and the tone's.
class ToneWav {
public:
  // Checks the settings and every value. Throws as RenderTone.
  ToneWav(const ValueSource& values, const ToneSettings& settings);
  ~ToneWav();
  ToneWav(const ToneWav&) = delete;
  ToneWav& operator=(const ToneWav&) = delete;

  // Throws what out throws.
  void Write(ByteSink& out);

  class Samples;

private:
  std::unique_ptr<Samples> m_pSamples;
  int m_iRate;
};

}  // namespace exports
