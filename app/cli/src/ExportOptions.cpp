/*
 * Turns the text of the export options into an ExportChoice and decides which format is written.
 * TimeOptions and FormatOptions return options whose setters parse, check and store one value
 * each, with the format options also noting their names in the choice. Once all are parsed,
 * OutputFormat settles the format from --format or the output's extension, and CheckFormatOptions
 * then uses the noted names to refuse options that the format does not take or that clash. The
 * choice must outlive the options, whose setters refer to it. Bad input ends in a UsageError that
 * names the option or the output.
 */
#include "ExportOptions.h"

#include <algorithm>
#include <cstdio>

namespace cli {

namespace {

// Shown both for an unknown --format and for an extension that names none. It is plain text, so a
// new format has to be added by hand.
const char kFormatList[] =
    "env, csv, txt, json, wav, wavetable, wt, breakpoints, midi, sfz or vitallfo";

// The sizes are compared first because they are unsigned: for a text shorter than end the
// subtraction would wrap round to a huge position.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// E, E% or EdB.
void ParseMaxError(const std::string& text, exports::ExportSettings& s) {
  // The suffix picks the unit and is cut off before the number is parsed: 3% gives 3 in percent,
  // 0.5dB gives 0.5 in decibels, and 0.01 is taken in the values' own unit. text itself stays
  // whole for the message.
  std::string number = text;
  s.errorUnit = exports::ErrorUnit::kValue;
  if (EndsWith(text, "%")) {
    s.errorUnit = exports::ErrorUnit::kPercent;
    number.resize(number.size() - 1);
  } else if (EndsWith(text, "dB")) {
    s.errorUnit = exports::ErrorUnit::kDb;
    number.resize(number.size() - 2);
  }
  s.dMaxError = ParseReal("--max-error", number);
  if (s.dMaxError < 0.0) throw UsageError("--max-error: " + text + " is below 0");
}

int ParseTableSize(const std::string& text) {
  const int n = ParseCount("--size", text);
  // n & (n - 1) clears the lowest set bit, so it is 0 just for a power of two: 2048 & 2047 is 0,
  // but 3000 & 2999 is 2992 and 3000 is refused.
  if (n < 256 || n > 4096 || (n & (n - 1)) != 0)
    throw UsageError("--size: " + text + " is not a power of two from 256 to 4096");
  return n;
}

// A count of nMin itself passes.
int ParseAtLeast(const char* szOption, const std::string& text, int nMin) {
  const int n = ParseCount(szOption, text);
  if (n < nMin)
    throw UsageError(std::string(szOption) + ": " + text + " is below " + std::to_string(nMin));
  return n;
}

}  // namespace

// The dB may be left out: -60dB and -60 mean the same. A level is counted down from the largest,
// so it has to be negative; 60 and 0dB are refused.
double ParseFloor(const std::string& text) {
  const std::string number = EndsWith(text, "dB") ? text.substr(0, text.size() - 2) : text;
  const double d = ParseReal("--floor", number);
  // Written as not below 0, rather than 0 or above, so that a NaN would be refused as well.
  if (!(d < 0.0)) throw UsageError("--floor: " + text + " is not a level below 0 dB");
  return d;
}

exports::Scale ParseScale(const std::string& text) {
  const auto scale = exports::ScaleNamed(text);
  if (!scale)
    throw UsageError("--values: unknown kind \"" + text + "\"; one of power, amplitude or linear");
  return *scale;
}

namespace {

// SECONDS, SECONDSs or MILLISECONDSms, as option names it.
double ParseSeconds(const char* szOption, const std::string& text) {
  double dPerSecond = 1.0;
  std::string number = text;
  // ms has to be tested before s, as 250ms ends in both; the other way round, 250m would be left
  // to parse as the number.
  if (EndsWith(number, "ms")) {
    number.resize(number.size() - 2);
    dPerSecond = 1000.0;
  } else if (EndsWith(number, "s")) {
    number.resize(number.size() - 1);
  }
  // Divided, so that 700ms is 0.7 as 0.7 is (700 * 1e-3 is not).
  return ParseReal(szOption, number) / dPerSecond;
}

// A time from 0 on.
double ParseTime(const char* szOption, const std::string& text) {
  // Unlike ParseDuration, this lets 0 through: a loop or a sustain may begin at the first value.
  // The negated test would also refuse a NaN.
  const double t = ParseSeconds(szOption, text);
  if (!(t >= 0.0)) throw UsageError(std::string(szOption) + ": " + text + " is not a time from 0 on");
  return t;
}

}  // namespace

// 250ms gives 0.25 and 2.5 or 2.5s gives 2.5. Zero is refused, since the axis has to run from 0 to
// a later time.
double ParseDuration(const std::string& text) {
  const double d = ParseSeconds("--duration", text);
  if (!(d > 0.0)) throw UsageError("--duration: " + text + " is not a time above 0");
  return d;
}


// Describes what TimeOptions takes; the least number of points, 2, is repeated there as the limit.
const char kTimeHelp[] =
    "  --duration T     the time axis from 0 at the first value to T at the\n"
    "                   last, in seconds (2.5) or milliseconds (250ms)\n"
    "  --points N       resample to N values (at least 2) by linear\n"
    "                   interpolation, the first and the last value exact\n";

// Describes what FormatOptions takes. The defaults named here are text: FormatOptions stores only
// what is given, so a changed default in the settings must be changed here as well.
const char kFormatHelp[] =
    "  --format F       env, csv, txt, json, wav, wavetable, wt, breakpoints,\n"
    "                   midi, sfz or vitallfo (default: from the output's\n"
    "                   extension)\n"
    "  --decimal D      csv, txt: point (the default) or comma, for\n"
    "                   spreadsheets that read decimal commas (csv's fields\n"
    "                   then separated by \";\")\n"
    "  --rate HZ        wav, wavetable: samples per second (default 48000)\n"
    "  --levels L       csv, txt, json, wav: the values as a player takes them:\n"
    "                   power (power ratios, as stored), amplitude (their\n"
    "                   square roots), db (10 log10 of a power ratio), or unit\n"
    "                   (0 .. 1 as drawn, from the lowest to the highest);\n"
    "                   --values says what the stored values are\n"
    "  --amplitude      the same as --levels amplitude\n"
    "  --normalise      wav: scale so that the largest value is 1 (the default)\n"
    "  --raw            wav: the values as they are, not normalised\n"
    "  --y-unit U       csv, json: the unit of the values, such as V or Pa (the\n"
    "                   CSV header \"time_s,value_U\", JSON's \"y_unit\"); times\n"
    "                   are in seconds\n"
    "  --size N         wavetable, wt: samples in a cycle, a power of two from\n"
    "                   256 to 4096 (default 2048)\n"
    "  --keep-dc        wavetable, wt: keep the mean of each cycle\n"
    "  --seamless       wavetable, wt: crossfade each cycle's end into its start\n"
    "  --values V       breakpoints, midi, sfz, vitallfo, and --levels: what\n"
    "                   the values are: power (power ratios, the default),\n"
    "                   amplitude, or linear (no decibels)\n"
    "  --max-error E    breakpoints: no level further than E from the\n"
    "                   segments: EdB in decibels of the level heard (default\n"
    "                   0.5dB for power and amplitude), E% in percent of the\n"
    "                   value range (default 0.5% for linear values), or E in\n"
    "                   the values' unit\n"
    "  --floor L        breakpoints: levels more than L below the largest are\n"
    "                   silence, all alike (default -90dB)\n"
    "  --segments N     breakpoints: at most N segments, the error as low as\n"
    "                   found (instead of --max-error)\n"
    "  --style S        breakpoints: plain (lines \"time value\"), csound\n"
    "                   (orchestra lines setting aenv by linseg, or expseg for\n"
    "                   power and amplitude values), supercollider (an Env, \\exp for\n"
    "                   power and amplitude values) or pd (a vline~ message,\n"
    "                   in milliseconds); default plain\n"
    "  --sustain T      supercollider breakpoints, sfz: where the note is held\n"
    "                   (the releaseNode, the release's start), in seconds\n"
    "                   or milliseconds; auto: where the longest flat stretch\n"
    "                   after the peak ends\n"
    "  --loop A:B       supercollider breakpoints, wav: loop from A to B while\n"
    "                   the note is held (loopNode and releaseNode, a smpl\n"
    "                   loop)\n"
    "  --cc N           midi: the controller, 0 .. 127 (default 11, expression),\n"
    "                   set to 127 times the level\n"
    "  --tempo BPM      midi: quarter notes a minute (default 120)\n"
    "  --ppq N          midi: ticks a quarter note (default 480)\n"
    "An option that the format written does not take is refused. An envelope\n"
    "without a time axis (a step of 1: one value a column, as traced) is taken\n"
    "to last 2 s by every format that writes times, as by imgenv render, with\n"
    "a note on standard error; --duration gives it another.\n";
// Stops the build when the constant changes, until the help above and the note below, which both
// spell out 2 s, are reworded.
static_assert(exports::kUntimedSeconds == 2.0, "the help says 2 s");

void NoteUntimed(const char* szCommand, const std::string& shown) {
  std::fprintf(stderr,
               "imgenv %s: %s has no time axis (a step of 1, one value a column): 2 s assumed; give "
               "--duration for another\n",
               szCommand, shown.c_str());
}

// These two are not noted in c.given, so CheckFormatOptions does not look at them: they go with
// every format, an envelope file included.
std::vector<Option> TimeOptions(exports::ExportChoice& c) {
  return {{{"--duration"}, true, [&c](auto& v) { c.duration = ParseDuration(v); }},
          {{"--points"}, true, [&c](auto& v) { c.nPoints = ParseAtLeast("--points", v, 2); }}};
}

std::vector<Option> FormatOptions(exports::ExportChoice& c) {
  exports::ExportSettings& s = c.settings;
  std::vector<Option> options = {
      {{"--format"},
       true,
       [&c](auto& v) {
         // env is let through separately because it stands for no format at all; OutputFormat
         // later turns it into an empty optional.
         if (v != "env" && !exports::FormatNamed(v))
           throw UsageError("--format: unknown format \"" + v + "\"; one of " + kFormatList);
         c.format = v;
       }},
      {{"--decimal"},
       true,
       [&s](auto& v) {
         if (v != "point" && v != "comma")
           throw UsageError("--decimal: \"" + v + "\" is neither point nor comma");
         s.bDecimalComma = v == "comma";
       }},
      {{"--rate"}, true, [&s](auto& v) { s.iRate = ParseAtLeast("--rate", v, 1); }},
      {{"--normalise"}, false, [](auto&) {}},  // a WAV's default, unless --raw
      {{"--raw"}, false, [&c](auto&) { c.bRaw = true; }},
      {{"--amplitude"}, false, [&c](auto&) { c.levels = exports::Levels::kAmplitude; }},
      {{"--levels"},
       true,
       [&c](auto& v) {
         // An unknown name leaves levels empty, which the next line reports.
         c.levels = exports::LevelsNamed(v);
         if (!c.levels)
           throw UsageError("--levels: unknown levels \"" + v + "\"; one of power, amplitude, db or unit");
       }},
      {{"--y-unit"},
       true,
       [&s](auto& v) {
         if (!exports::IsPlainUnit(v))
           throw UsageError("--y-unit: \"" + v +
                            "\" is not a unit of 1 to 16 printable ASCII characters without spaces, "
                            "commas, semicolons, quotes or backslashes");
         s.yUnit = v;
       }},
      {{"--size"}, true, [&s](auto& v) { s.iTableSize = ParseTableSize(v); }},
      {{"--keep-dc"}, false, [&s](auto&) { s.bKeepDc = true; }},
      {{"--seamless"}, false, [&s](auto&) { s.bSeamless = true; }},
      {{"--values"}, true, [&c](auto& v) { c.scale = ParseScale(v); }},
      {{"--max-error"}, true, [&s](auto& v) { ParseMaxError(v, s); }},
      {{"--floor"}, true, [&s](auto& v) { s.dFloorDb = ParseFloor(v); }},
      {{"--segments"}, true, [&s](auto& v) { s.nSegments = ParseAtLeast("--segments", v, 1); }},
      {{"--sustain"},
       true,
       [&s](auto& v) {
         // Each --sustain replaces the one before it entirely. Without the reset, a time followed
         // by auto would leave both set.
         s.bSustainAuto = v == "auto";
         s.sustain.reset();
         if (!s.bSustainAuto) s.sustain = ParseTime("--sustain", v);
       }},
      {{"--loop"},
       true,
       [&s](auto& v) {
         // Each side of the colon is parsed by itself and may have its own unit: 500ms:2s is a
         // loop from 0.5 to 2. A missing colon is caught first, as substr needs its position.
         const std::size_t colon = v.find(':');
         if (colon == std::string::npos)
           throw UsageError("--loop: \"" + v + "\" is not START:END");
         const double a = ParseTime("--loop", v.substr(0, colon));
         const double b = ParseTime("--loop", v.substr(colon + 1));
         // An end equal to the start is refused too, as the loop would have no length.
         if (!(b > a)) throw UsageError("--loop: " + v + " does not end after it starts");
         s.loop = std::pair{a, b};
       }},
      {{"--cc"},
       true,
       [&s](auto& v) {
         s.iCc = ParseCount("--cc", v);
         if (s.iCc > 127) throw UsageError("--cc: " + v + " is not a controller 0 .. 127");
       }},
      {{"--tempo"},
       true,
       [&s](auto& v) {
         s.dTempo = ParseReal("--tempo", v);
         // Both ends are allowed. The negated range also turns away a NaN, which fails every
         // comparison.
         if (!(s.dTempo >= 1 && s.dTempo <= 1000))
           throw UsageError("--tempo: " + v + " is not 1 .. 1000 quarter notes a minute");
       }},
      {{"--ppq"},
       true,
       [&s](auto& v) {
         s.iPpq = ParseAtLeast("--ppq", v, 1);
         // A Standard MIDI File keeps ticks per quarter note in 15 bits, the sixteenth marking
         // another way of counting time, so 32767 is the most it can hold.
         if (s.iPpq > 32767) throw UsageError("--ppq: " + v + " is above 32767");
       }},
      {{"--style"},
       true,
       [&s](auto& v) {
         const auto style = exports::StyleNamed(v);
         if (!style)
           throw UsageError("--style: unknown style \"" + v +
                            "\"; one of plain, csound, supercollider or pd");
         s.eStyle = *style;
       }},
  };
  // Wraps each setter so that the option is noted as given. The old setter is moved into the new
  // lambda before o.set is assigned, so nothing is lost. The name noted is the option's first,
  // which is the one the checks below must ask for.
  for (Option& o : options)
    o.set = [&c, name = o.names[0], set = std::move(o.set)](const std::string& v) {
      set(v);
      // Comes after set, so a value that was refused is not noted. An option given twice is noted
      // twice, which does no harm as Given asks only whether it is there.
      c.given.push_back(name);
    };
  return options;
}

namespace {

using exports::Format;

// The formats that take each format option; --format goes with every one.
const struct {
  // Has to be spelled as the first name in FormatOptions. An option without a row here is not
  // checked against the format and so passes with any.
  const char* szOption;
  // In the order in which the error message lists them. The envelope file has no Format, so it
  // cannot stand here, and every option in the table is refused for it.
  std::vector<Format> formats;
} kTakenBy[] = {
    {"--decimal", {Format::kCsv, Format::kTxt}},
    {"--rate", {Format::kWav, Format::kWavetable}},
    {"--normalise", {Format::kWav}},
    {"--raw", {Format::kWav}},
    {"--amplitude", {Format::kCsv, Format::kTxt, Format::kJson, Format::kWav}},
    {"--levels", {Format::kCsv, Format::kTxt, Format::kJson, Format::kWav}},
    {"--y-unit", {Format::kCsv, Format::kJson}},
    {"--size", {Format::kWavetable, Format::kWt}},
    {"--keep-dc", {Format::kWavetable, Format::kWt}},
    {"--seamless", {Format::kWavetable, Format::kWt}},
    {"--values", {Format::kBreakpoints, Format::kMidi, Format::kSfz, Format::kVitalLfo, Format::kCsv,
                  Format::kTxt, Format::kJson, Format::kWav}},
    {"--max-error", {Format::kBreakpoints}},
    {"--floor", {Format::kBreakpoints, Format::kSfz}},
    {"--segments", {Format::kBreakpoints}},
    {"--style", {Format::kBreakpoints}},
    {"--sustain", {Format::kBreakpoints, Format::kSfz}},
    {"--loop", {Format::kBreakpoints, Format::kWav}},
    {"--cc", {Format::kMidi}},
    {"--tempo", {Format::kMidi}},
    {"--ppq", {Format::kMidi}},
};

std::string Names(const std::vector<Format>& formats) {
  std::string names;
  // Joins with commas and a last "and": A alone, A and B, or A, B and C.
  for (std::size_t k = 0; k < formats.size(); ++k)
    names += std::string(k == 0 ? "" : k + 1 == formats.size() ? " and " : ", ") + exports::FormatName(formats[k]);
  return names;
}

// Tells whether the user wrote the option, which the settings cannot show: --normalise changes no
// setting, and a value equal to the default looks like none. The search compares text, as the list
// holds strings.
bool Given(const exports::ExportChoice& c, const char* szOption) {
  return std::find(c.given.begin(), c.given.end(), szOption) != c.given.end();
}

// The options that a format takes only with another.
void CheckPairs(const exports::ExportChoice& c, Format f) {
  // Called once the table has passed every option given, so each is known to apply to f by itself;
  // what is left are pairs that need or exclude each other.
  const char* const szFormat = exports::FormatName(f);
  const bool bLevels = Given(c, "--levels") || Given(c, "--amplitude");
  // These four formats use --values just to convert to other levels. Without --levels or
  // --amplitude it would have no effect, so it is refused rather than ignored.
  if (Given(c, "--values") && !bLevels &&
      (f == Format::kCsv || f == Format::kTxt || f == Format::kJson || f == Format::kWav))
    throw UsageError(std::string("--values: ") + szFormat +
                     " writes the values as they are; --values tells --levels what they are: give "
                     "--levels too");
  // The format is tested as well as the style because sfz takes --sustain and wav takes --loop
  // without any --style.
  if (f == Format::kBreakpoints && c.settings.eStyle != exports::Style::kSuperCollider)
    for (const char* szOption : {"--sustain", "--loop"})
      if (Given(c, szOption))
        throw UsageError(std::string(szOption) +
                         ": only supercollider breakpoints hold a note; give --style supercollider");
  if (Given(c, "--raw") && Given(c, "--normalise"))
    throw UsageError("--raw and --normalise exclude each other");
  if (Given(c, "--levels") && Given(c, "--amplitude"))
    throw UsageError("--amplitude is --levels amplitude: give one");
  // With --levels db, for example, the numbers written are decibels, and a unit of V beside them
  // would be false.
  if (bLevels && Given(c, "--y-unit"))
    throw UsageError("--y-unit names the values as they are, and --levels gives them a unit of its own: give one");
}

}  // namespace

// Expects the format that OutputFormat gave, empty for an envelope file. The first option in table
// order that does not apply is the one reported, whatever the order on the command line.
void CheckFormatOptions(const exports::ExportChoice& c, std::optional<exports::Format> format) {
  for (const auto& option : kTakenBy) {
    if (!Given(c, option.szOption)) continue;
    // An empty format makes this false before *format is read.
    const bool bTaken =
        format && std::find(option.formats.begin(), option.formats.end(), *format) != option.formats.end();
    if (!bTaken)
      throw UsageError(std::string(option.szOption) + " does not apply to " +
                       (format ? std::string(exports::FormatName(*format)) : "an envelope file (env)") +
                       ": only to " + Names(option.formats));
  }
  if (format) CheckPairs(c, *format);
}

// --format wins over the extension, so out.csv with --format json is written as JSON. An empty
// result means an envelope file; bEnvelopeOtherwise makes that the answer for unknown extensions
// too, instead of an error.
std::optional<exports::Format> OutputFormat(const exports::ExportChoice& c, const std::string& output,
                                            bool bEnvelopeOtherwise) {
  if (c.format) {
    if (*c.format == "env") return std::nullopt;
    // Not empty for a name that came through the --format option, whose setter has already refused
    // unknown ones.
    return exports::FormatNamed(*c.format);
  }
  if (const auto f = exports::FormatOfPath(output)) return f;
  if (bEnvelopeOtherwise) return std::nullopt;
  // Reached when the extension names no other format; .env is then the one left to accept, in any
  // case of letters, so OUT.ENV works.
  const std::size_t dot = output.rfind('.');
  std::string extension = dot == std::string::npos ? "" : output.substr(dot);
  // The cast to unsigned char matters: tolower is undefined for the negative values that a plain
  // char can have in a name beyond ASCII.
  for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (extension == ".env") return std::nullopt;
  throw UsageError(output + ": the extension does not name a format; give --format (" +
                   kFormatList + ")");
}

}  // namespace cli
