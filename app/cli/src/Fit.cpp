// imgenv fit adsr|ahdsr|dahdsr FILE.env: the envelope as the stages of an
// envelope generator.
#include <cstdio>

#include "cli/Cli.h"
#include "Command.h"
#include "ExportOptions.h"
#include "export/Fit.h"
#include "Format.h"
#include "io/EnvelopeFile.h"
#include "io/StandardOutput.h"
#include "Options.h"
#include "StandardStreams.h"

namespace cli {

namespace {

const char kHelp[] =
    "Usage: imgenv fit adsr|ahdsr|dahdsr FILE.env [--json] [--sustain T|auto]\n"
    "                 [--values V] [--floor L] [--duration T]\n"
    "\n"
    "Fits the stages of an envelope generator to the envelope of FILE.env (- for\n"
    "standard input): ADSR (attack, decay, sustain, release), AHDSR (a hold at\n"
    "the peak after the attack) or DAHDSR (a delay at silence before it). Prints\n"
    "each stage's time in seconds and its curvature (a SuperCollider curve: 0\n"
    "straight, negative fast first, positive slow first), the peak and the\n"
    "sustain level in dB and as an amplitude 0 .. 1 of the envelope's largest,\n"
    "and the residual: how far the envelope lies from the fit, in dB (the root\n"
    "mean square).\n"
    "\n"
    "Options:\n"
    "  --json           the fit as one line of JSON\n"
    "  --sustain T      the release begins at T seconds; auto (the default):\n"
    "                   where the longest flat stretch after the peak ends\n"
    "  --values V       power (power ratios, the default), amplitude or linear\n"
    "  --floor L        levels more than L below the largest are silence\n"
    "                   (default -90dB)\n"
    "  --duration T     the envelope lasts T seconds (default: its own time\n"
    "                   axis, which a trace's envelope has not)\n"
    "  -h, --help       show this help\n";

// What the options have set by the time the operands are handled. An empty duration leaves the
// file's own time axis in force, and an empty settings.sustainEnd is how auto is stored;
// settings.eStages comes from the first operand in FitFile, not from an option.
struct Choice {
  exports::FitSettings settings;
  std::optional<double> duration;
  bool bJson = false;
};

// Builds the plain report a line at a time in one reused buffer. Each snprintf is bounded by the
// buffer's size, so an overlong stage name would cut its line short rather than write past the
// end.
std::string Text(const exports::EnvelopeFit& fit) {
  std::string out;
  char line[160];
  for (const exports::Stage& s : fit.stages) {
    std::snprintf(line, sizeof line, "%-8s %10.4f s  curve %7.3f\n", s.name.c_str(), s.dSeconds,
                  s.dCurve);
    out += line;
  }
  std::snprintf(line, sizeof line, "peak     %10.2f dB  level %.4f\n", fit.PeakDb(),
                fit.dPeakLevel);
  out += line;
  std::snprintf(line, sizeof line, "sustain  %10.2f dB  level %.4f\n", fit.SustainDb(),
                fit.dSustainLevel);
  out += line;
  std::snprintf(line, sizeof line, "residual %10.2f dB\n", fit.dResidualDb);
  return out + line;
}

// Builds the same figures as Text into a single line by hand. Numbers go through Shortest, so they
// read back as the same doubles and keep a point in every locale, where Text rounds to a few
// decimals.
std::string Json(const exports::EnvelopeFit& fit) {
  std::string out = "{\"stages\":[";
  for (std::size_t i = 0; i < fit.stages.size(); ++i) {
    const exports::Stage& s = fit.stages[i];
    // Only stages after the first start with a comma. The parentheses matter: the chosen literal
    // is joined to s.name, a std::string, which makes the rest of the chain string concatenation.
    out += (i > 0 ? ",{\"name\":\"" : "{\"name\":\"") + s.name + "\",\"seconds\":" +
           Shortest(s.dSeconds) + ",\"curve\":" + Shortest(s.dCurve) + "}";
  }
  out += "],\"peak_db\":" + Shortest(fit.PeakDb()) + ",\"peak_level\":" +
         Shortest(fit.dPeakLevel) + ",\"sustain_db\":" + Shortest(fit.SustainDb()) +
         ",\"sustain_level\":" + Shortest(fit.dSustainLevel) + ",\"residual_db\":" +
         Shortest(fit.dResidualDb) + "}\n";
  return out;
}

// Takes c by value, so that setting the stages here leaves the caller's options alone. The first
// operand names the stages and the rest must come down to exactly one file, which OneEnvelopeFile
// checks.
int FitFile(const std::vector<std::string>& operands, Choice c) {
  if (operands.empty())
    throw UsageError("no stages given: adsr, ahdsr or dahdsr; see imgenv fit --help");
  const auto stages = exports::StagesNamed(operands[0]);
  if (!stages)
    throw UsageError("unknown stages \"" + operands[0] + "\"; one of adsr, ahdsr or dahdsr");
  c.settings.eStages = *stages;
  const std::vector<std::string> files(operands.begin() + 1, operands.end());
  const EnvelopeInput input(OneEnvelopeFile(files, "fit"));
  return input.Run([&](const std::string& path) {
    io::EnvelopeFile file = io::ReadEnvelopeFile(path);
    exports::Series s = exports::SeriesOf(file.values);
    // Must come before the test below: a given duration supplies the time axis to an envelope that
    // has none, and replaces the one it has otherwise.
    if (c.duration) exports::SetDuration(s, *c.duration);
    if (!exports::DurationOf(s))
      throw UsageError(input.Name() + " has no time axis (one value a column); give --duration T");
    try {
      const exports::EnvelopeFit fit = exports::FitStages(s, c.settings);
      io::WriteOut(c.bJson ? Json(fit) : Text(fit));
    } catch (const imgenv::Error& e) {
      // Adds the path to an error raised while fitting or printing, since neither step is told
      // which file the values came from.
      throw e.Named(path);
    }
    return kExitSuccess;
  });
}

}  // namespace

// The option setters and the final lambda share c by reference. FitFile copies c only when that
// lambda runs, so the options have to be applied before the operands are handled.
int Fit(const std::vector<std::string>& args) {
  Choice c;
  std::vector<Option> options = {
      {{"--json"}, false, [&](auto&) { c.bJson = true; }},
      {{"--sustain"},
       true,
       [&](auto& v) {
         // Clears an earlier time, so "--sustain 2 --sustain auto" ends as auto: ParseOptions
         // applies options in the order typed and the last one stands.
         if (v == "auto") {
           c.settings.sustainEnd.reset();
           return;
         }
         const double t = ParseReal("--sustain", v);
         // Zero is accepted, -0.5 is not. ParseReal has already refused infinities and text that
         // is no number.
         if (!(t >= 0.0)) throw UsageError("--sustain: " + v + " is not a time from 0 on");
         c.settings.sustainEnd = t;
       }},
      {{"--values"}, true, [&](auto& v) { c.settings.eScale = ParseScale(v); }},
      {{"--floor"}, true, [&](auto& v) { c.settings.dFloorDb = ParseFloor(v); }},
      {{"--duration"}, true, [&](auto& v) { c.duration = ParseDuration(v); }},
  };
  return RunCommand({"fit", kHelp}, args, std::move(options),
                    [&](const std::vector<std::string>& operands) { return FitFile(operands, c); });
}

}  // namespace cli
