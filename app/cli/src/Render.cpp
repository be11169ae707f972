// imgenv render FILE.env -o TONE.wav: a tone shaped by the envelope, to hear it.
#include <cstdint>
#include <cstdio>

#include "cli/Cli.h"
#include "Command.h"
#include "Format.h"
#include "io/EnvelopeFile.h"
#include "ExportOptions.h"
#include "FileValues.h"
#include "Options.h"
#include "StandardStreams.h"
#include "io/Output.h"
#include "export/Export.h"

namespace cli {

namespace {

// The byte rate of a WAV file, 4 bytes a sample, is a 32-bit field.
constexpr int kMostWavRate = static_cast<int>(UINT32_MAX / 4);

const char kHelp[] =
    "Usage: imgenv render FILE.env -o TONE.wav [--tone HZ] [--duration T]\n"
    "                    [--rate HZ]\n"
    "\n"
    "Writes a sine shaped by the envelope of FILE.env as a mono 32-bit float\n"
    "WAV file: the values are read as power ratios, their square roots are the\n"
    "amplitudes, the largest 1. FILE.env may be - for standard input.\n"
    "\n"
    "Options:\n"
    "  -o TONE.wav      the file to write (required); - for standard output\n"
    "  --tone HZ        the sine's frequency, above 0 and below half the rate\n"
    "                   (default 440)\n"
    "  --duration T     seconds (2.5) or milliseconds (250ms) (default: the\n"
    "                   file's time axis, or 2 seconds when its step is 1,\n"
    "                   one per column)\n"
    "  --rate HZ        samples per second (default 48000)\n"
    "  -h, --help       show this help\n"
    "\n"
    "TONE.wav is written to a temporary file and renamed into place; - writes\n"
    "to standard output.\n";

// The tone and the rate: a tone below half the rate, a rate a WAV file can
// tell. The option named is the one given, the other being its default.
void CheckRates(const exports::ToneSettings& tone, bool bToneGiven) {
  const std::string half = Shortest(tone.iRate / 2.0);
  if (tone.dTone >= tone.iRate / 2.0 && bToneGiven)
    throw UsageError("--tone: " + Shortest(tone.dTone) + " Hz does not lie below half the rate, " +
                     half + " Hz");
  if (tone.dTone >= tone.iRate / 2.0)
    throw UsageError("--rate: " + std::to_string(tone.iRate) + " is too low for the tone of " +
                     Shortest(tone.dTone) + " Hz: half the rate, " + half +
                     " Hz, must lie above it");
  if (tone.iRate > kMostWavRate)
    throw UsageError("--rate: " + std::to_string(tone.iRate) + " is above the " +
                     std::to_string(kMostWavRate) +
                     " samples per second a 32-bit float WAV file can tell");
}

// The tone of the envelope file at path into out, its samples made as they
// are written from the values read piece by piece.
int WriteTone(const std::string& path, const std::string& shown, const std::string& out,
              exports::ToneSettings tone, std::optional<double> duration) {
  const io::EnvelopeReader reader(path);
  const FileValues values(reader);
  const double dStep = reader.Header().GetStep();
  tone.dDuration = duration ? *duration
                            : exports::DurationOf(values.Size(), dStep).value_or(exports::kUntimedSeconds);
  try {
    exports::ToneWav wav(values, tone);
    io::Output output(out);
    exports::OutputSink sink(output);
    wav.Write(sink);
    output.Commit();
    if (!duration && dStep == 1.0) NoteUntimed("render", shown);
  } catch (const imgenv::Error& e) {
    throw e.Named(path);  // the values that cannot be written are the input's
  }
  return kExitSuccess;
}

int RenderFile(const std::vector<std::string>& files, const std::string& out,
               exports::ToneSettings tone, bool bToneGiven, std::optional<double> duration) {
  const std::string& operand = OneEnvelopeFile(files, "render");
  if (out.empty()) throw UsageError("no output given; name it with -o TONE.wav");
  CheckRates(tone, bToneGiven);
  RefuseTerminal(out, "a WAV file");
  const EnvelopeInput input(operand);
  return input.Run([&](const std::string& path) { return WriteTone(path, input.Name(), out, tone, duration); });
}

}  // namespace

int Render(const std::vector<std::string>& args) {
  std::string out;
  exports::ToneSettings tone;
  bool bToneGiven = false;
  std::optional<double> duration;
  return RunCommand(
      {"render", kHelp}, args,
      {{{"-o"}, true, [&](auto& v) { out = v; }},
       {{"--tone"}, true,
        [&](auto& v) {
          tone.dTone = ParseReal("--tone", v);
          bToneGiven = true;
          if (!(tone.dTone > 0.0)) throw UsageError("--tone: " + v + " is not above 0");
        }},
       {{"--duration"}, true, [&](auto& v) { duration = ParseDuration(v); }},
       {{"--rate"}, true,
        [&](auto& v) {
          tone.iRate = ParseCount("--rate", v);
          if (tone.iRate < 1) throw UsageError("--rate: " + v + " is below 1");
        }}},
      [&](const std::vector<std::string>& files) {
        return RenderFile(files, out, tone, bToneGiven, duration);
      });
}

}  // namespace cli
