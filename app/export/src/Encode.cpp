// The formats by name and extension, and the checks every export makes
// before its first byte.
#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <cmath>

#include "BreakpointText.h"
#include "Hold.h"
#include "export/Export.h"
#include "Midi.h"
#include "Scan.h"
#include "Selection.h"
#include "Sfz.h"
#include "TextFormats.h"
#include "ValueError.h"
#include "Vital.h"
#include "Wav.h"
#include "Wavetable.h"

namespace exports {

namespace {

// Turns names and paths into export formats, styles and scales through fixed tables, and leads an
// envelope through its checks to the writer of the chosen format. Both Encode overloads that fill
// a sink, one for a Series in memory and one for a ValueSource read in pieces, check values, time
// axis and settings before they call a writer, so input refused here leaves the sink untouched.
// The four formats that Streams names share WriteStreamed whichever way the values come.
// EncodeFrames checks each of several envelopes before writing them as one wavetable, and the
// overloads that return a string collect the same output in memory.
struct Named {
  Format eFormat;
  const char* szName;
};
constexpr Named kFormats[] = {{Format::kCsv, "csv"},
                              {Format::kTxt, "txt"},
                              {Format::kJson, "json"},
                              {Format::kWav, "wav"},
                              {Format::kWavetable, "wavetable"},
                              {Format::kWt, "wt"},
                              {Format::kBreakpoints, "breakpoints"},
                              {Format::kMidi, "midi"},
                              {Format::kSfz, "sfz"},
                              {Format::kVitalLfo, "vitallfo"}};

constexpr struct {
  Style eStyle;
  const char* szName;
} kStyles[] = {{Style::kPlain, "plain"},
               {Style::kCsound, "csound"},
               {Style::kSuperCollider, "supercollider"},
               {Style::kPd, "pd"}};

constexpr struct {
  Scale eScale;
  const char* szName;
} kScales[] = {{Scale::kPower, "power"}, {Scale::kAmplitude, "amplitude"}, {Scale::kLinear, "linear"}};

// The shortest text that reads back as d.
std::string Text(double d) {
  // The longest shortest form of a double, such as -1.7976931348623157e+308, has 24 characters, so
  // 32 leave room and the error code of to_chars needs no look.
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, d).ptr);
}

// The first value that the format cannot take, as FirstRefused finds it.
struct Refused {
  std::uint64_t k;  // the count of values: none
  bool bFinite;     // then too large for a float
};

// A WAV of the values as they are takes floats: one scan checks both.
bool TakesFloats(const ExportSettings& settings) {
  return settings.eFormat == Format::kWav && !settings.bAmplitude && !settings.bNormalise;
}

// Both scans return n when they find nothing, so k < n must be tested before bFinite means
// anything. For a float WAV a value of 1e39 is refused with bFinite true: it is finite as a double
// but above the largest float, about 3.4e38.
Refused FirstRefused(const double* v, std::size_t n, const ExportSettings& settings) {
  const std::size_t k = TakesFloats(settings) ? FirstBeyondFloat(v, n) : FirstNotFinite(v, n);
  return {k, k < n && std::isfinite(v[k])};
}

// One pass over values read piece by piece.
Refused FirstRefused(const ValueSource& values, const ExportSettings& settings) {
  Refused refused{values.Size(), true};
  std::uint64_t at = 0;
  values.ForEachPiece([&](const double* v, std::size_t n) {
    // ForEachPiece cannot be stopped early, so once a value is refused the later pieces are passed
    // over and the first find stands.
    if (refused.k < values.Size()) return;
    // r.k counts within the piece and at is where the piece starts: with pieces of 4096, a bad
    // value 5000 is found as 904 in the second piece and reported as 4096 + 904.
    if (const Refused r = FirstRefused(v, n, settings); r.k < n) refused = {at + r.k, r.bFinite};
    at += n;
  });
  return refused;
}

// The values' own checks, then CheckRest.
void CheckValues(std::uint64_t n, Refused refused, double dOrigin, double dStep) {
  // Must come first: the count is unsigned, so n - 1 further down would wrap round to a huge
  // number for an empty envelope.
  if (n == 0) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the envelope holds no values");
  const std::uint64_t k = refused.k;
  if (k < n && !refused.bFinite)
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "value " + std::to_string(k) + " is not a finite number");
  if (k < n)
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "value " + std::to_string(k) +
                      " is too large for a 32-bit float WAV; normalising helps");
  if (!std::isfinite(dOrigin) || !std::isfinite(dStep))
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the time axis (origin and step) is not finite");
  // A finite origin and step can still overflow together: a step of 1e308 over three values puts
  // the last at 2e308, which is infinite as a double.
  if (!std::isfinite(dOrigin + double(n - 1) * dStep) || !std::isfinite(double(n - 1) * dStep))
    throw imgenv::Error(imgenv::ErrorKind::kValue, "",
                        "the time axis runs beyond the largest number: the last value's time, "
                        "origin + (count - 1) x step, is not finite");
}

// The settings themselves.
void CheckRest(const ExportSettings& settings) {
  if (settings.iRate < 1) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the rate must be at least 1 sample per second");
  const int size = settings.iTableSize;
  // A power of two has a single bit set, so it shares none with the number below it: 1024 & 1023
  // is 0, while 1000 & 999 is 992. This is checked for every format, not just for wavetables.
  if (size < 256 || size > 4096 || (size & (size - 1)) != 0)
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the wavetable size " + std::to_string(size) +
                      " is not a power of two from 256 to 4096");
  // Written as a negated >= so that NaN, which fails every comparison, is refused too; the
  // duration below is tested the same way.
  if (!(settings.dMaxError >= 0.0) || !std::isfinite(settings.dMaxError))
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the largest error must be a number not below 0");
  if (settings.nSegments < 0) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the number of segments must be at least 1");
  if (settings.duration && !(*settings.duration > 0.0 && std::isfinite(*settings.duration)))
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the duration must be a number of seconds above 0");
}

void CheckSettings(const Series& s, const ExportSettings& settings) {
  const std::size_t n = s.values.size();
  // An empty envelope skips the scan and gets a placeholder, which CheckValues never reads because
  // it throws on a count of 0.
  CheckValues(n, n == 0 ? Refused{0, true} : FirstRefused(s.values.data(), n, settings), s.dOrigin,
              s.dStep);
  // The wavetable's and the breakpoints' arithmetic takes differences of
  // values: they must be numbers too.
  if (settings.eFormat == Format::kWavetable || settings.eFormat == Format::kBreakpoints) {
    // The iterators can be dereferenced because CheckValues has thrown for an empty series. Two
    // finite values may still lie too far apart: -1e308 and 1e308 differ by 2e308, which is
    // infinite.
    const auto [lo, hi] = std::minmax_element(s.values.begin(), s.values.end());
    if (!std::isfinite(*hi - *lo))
      throw imgenv::Error(imgenv::ErrorKind::kValue, "",
                          "the values range from " + Text(*lo) + " to " + Text(*hi) +
                              ", a span beyond the largest number");
  }
  CheckRest(settings);
}

// The formats that Streams writes, from values already checked.
void WriteStreamed(const ValueSource& values, double dOrigin, double dStep,
                   const ExportSettings& settings, ByteSink& out) {
  switch (settings.eFormat) {
    case Format::kCsv: {
      // The duration's end exactly: 0.7, not the 0.6999999999999998 of 7 * 0.1.
      const double dLast = settings.duration ? dOrigin + *settings.duration
                                             : dOrigin + double(values.Size() - 1) * dStep;
      WriteCsv(values, dOrigin, dStep, dLast, settings.bDecimalComma, settings.yUnit, out);
      break;
    }
    case Format::kTxt: WriteTxt(values, settings.bDecimalComma, out); break;
    case Format::kJson: WriteJson(values, dOrigin, dStep, settings.yUnit, out); break;
    case Format::kWav:
      WriteEnvelopeWav(values, Axis{static_cast<std::size_t>(values.Size()), dOrigin, dStep},
                       settings, out);
      break;
    default: assert(!"a format that streams");
  }
}

class StringSink : public ByteSink {
public:
  void Put(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

}  // namespace

std::optional<Format> FormatNamed(std::string_view name) {
  for (const Named& f : kFormats)
    if (name == f.szName) return f.eFormat;
  return std::nullopt;
}

std::optional<Format> FormatOfPath(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // A slash after the last dot means that the dot belongs to a directory: "a.b/env" has no
  // extension.
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
    return std::nullopt;
  std::string extension(path.substr(dot + 1));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // These are names of formats but not extensions. ExtensionOf gives them .wav, .txt and .mid, so
  // "x.wav" means a plain WAV here and a wavetable has to be asked for by name.
  if (extension == "wavetable" || extension == "breakpoints" || extension == "midi")
    return std::nullopt;
  if (extension == "mid") return Format::kMidi;
  return FormatNamed(extension);
}

const char* FormatName(Format f) {
  for (const Named& n : kFormats)
    if (n.eFormat == f) return n.szName;
  return "";
}

std::optional<Style> StyleNamed(std::string_view name) {
  for (const auto& s : kStyles)
    if (name == s.szName) return s.eStyle;
  return std::nullopt;
}

std::optional<Scale> ScaleNamed(std::string_view name) {
  for (const auto& s : kScales)
    if (name == s.szName) return s.eScale;
  return std::nullopt;
}

void Encode(const Series& s, const ExportSettings& settings, ByteSink& out) {
  CheckSettings(s, settings);
  switch (settings.eFormat) {
    case Format::kCsv:
    case Format::kTxt:
    case Format::kJson:
    // The temporary HeldValues refers to s.values without copying them and lives until
    // WriteStreamed returns.
    case Format::kWav: WriteStreamed(HeldValues(s.values), s.dOrigin, s.dStep, settings, out); break;
    case Format::kWavetable: WriteWavetable({s}, settings, out); break;
    case Format::kWt: WriteSurgeWavetable({s}, settings, out); break;
    case Format::kMidi: WriteMidi(s, settings, out); break;
    case Format::kSfz: WriteSfz(s, settings, out); break;
    case Format::kVitalLfo: WriteVitalLfo(s, settings, out); break;
    case Format::kBreakpoints:
      // The other styles write the durations between breakpoints, which need a step above 0. Plain
      // writes only times, and a single value has no segment, so both pass with any finite step.
      if (settings.eStyle != Style::kPlain && !(s.dStep > 0.0) && s.values.size() > 1)
        throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the time axis does not go forward (step " + std::to_string(s.dStep) +
                          "); give it a duration");
      WriteBreakpoints(s, SelectBreakpoints(s, settings, DrawsCurves(settings.eStyle)),
                       settings.eStyle, out);
      break;
  }
}

// Keep in step with the cases of WriteStreamed and of Encode for a Series: a format added here
// alone would reach the assert in WriteStreamed.
bool Streams(Format f) {
  return f == Format::kCsv || f == Format::kTxt || f == Format::kJson || f == Format::kWav;
}

void Encode(const ValueSource& values, double dOrigin, double dStep, const ExportSettings& settings,
            ByteSink& out) {
  assert(Streams(settings.eFormat));
  // A WAV's size first: a stretch too long for one is not worked out to be
  // checked.
  if (settings.eFormat == Format::kWav && values.Size() > 0) CheckWavSize(WavSamples(values.Size(), settings), "");
  // The source is read once here and again by the writer, so it must give the same values both
  // times. An empty one is left for CheckValues to refuse.
  const Refused refused = values.Size() == 0 ? Refused{0, true} : FirstRefused(values, settings);
  CheckValues(values.Size(), refused, dOrigin, dStep);
  CheckRest(settings);
  WriteStreamed(values, dOrigin, dStep, settings, out);
}

std::string Encode(const Series& s, const ExportSettings& settings) {
  StringSink sink;
  Encode(s, settings, sink);
  // A member of a local is not moved by itself on return; without the move the whole text would be
  // copied.
  return std::move(sink.text);
}

bool HoldsFrames(Format f) { return f == Format::kWavetable || f == Format::kWt; }

bool IsBinary(Format f) { return f == Format::kWav || f == Format::kMidi || HoldsFrames(f); }

void EncodeFrames(const std::vector<Series>& frames, const ExportSettings& settings,
                  ByteSink& out) {
  if (!HoldsFrames(settings.eFormat))
    throw ValueError(std::string("several envelopes make no ") + FormatName(settings.eFormat) +
                      " file: only a wavetable holds frames");
  // All frames are checked before the writer starts, so a bad last frame leaves no partial file.
  // Frames are counted from 1 in the message, but the values within them from 0.
  for (std::size_t k = 0; k < frames.size(); ++k) {
    try {
      CheckSettings(frames[k], settings);
    } catch (const imgenv::Error& e) {
      throw ValueError("frame " + std::to_string(k + 1) + ": " + e.Reason());
    }
  }
  if (settings.eFormat == Format::kWavetable)
    WriteWavetable(frames, settings, out);
  else
    WriteSurgeWavetable(frames, settings, out);
}

std::string EncodeFrames(const std::vector<Series>& frames, const ExportSettings& settings) {
  StringSink sink;
  EncodeFrames(frames, settings, sink);
  return std::move(sink.text);
}

}  // namespace exports
