// imgenv export FILE.env -o OUT: the envelope in the formats other tools read.
#include <cstdio>
#include <filesystem>

#include "cli/Cli.h"
#include "Command.h"
#include "io/EnvelopeFile.h"
#include "ExportOptions.h"
#include "Options.h"
#include "io/Output.h"

namespace cli {

namespace fs = std::filesystem;

namespace {

const char kHelp[] =
    "Usage: imgenv export FILE.env -o OUT [--format F] [--duration T] [--points N]\n"
    "                    [format options]\n"
    "\n"
    "Writes the envelope of FILE.env as OUT, in the format that --format names\n"
    "or else the extension of OUT (.env, .csv, .txt, .json, .wav):\n"
    "  csv          \"time,value\", then one line \"TIME,VALUE\" per value, the time\n"
    "               being origin + k * step\n"
    "  txt          one value per line\n"
    "  json         {\"origin\":O,\"step\":S,\"values\":[V,...]}\n"
    "  wav          mono 32-bit float WAV: duration * rate samples (one per value\n"
    "               when neither --duration nor the file's time axis gives a\n"
    "               duration: an axis of step 1, one per column, has none)\n"
    "  wavetable    one cycle of --size samples from -1 (the minimum) to 1 (the\n"
    "               maximum), a 32-bit float WAV with a \"clm \" chunk\n"
    "  breakpoints  the envelope as straight segments, no value further than\n"
    "               --max-error from them, as --style says\n"
    "  env          an envelope file, after --duration and --points\n"
    "Numbers are the shortest text that reads back as the same double, with a\n"
    "point.\n"
    "\n"
    "Options:\n"
    "  -o OUT           the file to write (required); - for standard output\n";

const char kHelpEnd[] =
    "  -h, --help       show this help\n"
    "\n"
    "OUT is written to a temporary file and renamed into place: it is either\n"
    "its old self or the whole new file. An OUT of - writes to standard output\n"
    "(give --format).\n";

int ExportFile(const std::vector<std::string>& files, const std::string& out,
               const exports::ExportChoice& choice) {
  const std::string& path = OneEnvelopeFile(files, "export");
  if (out.empty()) throw UsageError("no output given; name it with -o OUT");
  if (out == io::kStandardStream && !choice.format)
    throw UsageError("-o - has no extension to tell the format; give --format");
  const auto format = OutputFormat(choice, out, false);
  std::error_code ec;
  if (out != io::kStandardStream && fs::equivalent(path, out, ec))
    throw UsageError("-o " + out + " would replace the envelope file itself");
  io::EnvelopeFile file = io::ReadEnvelopeFile(path);
  try {
    ApplyTime(file.values, choice);
    io::Output output(out);
    if (format)
      WriteExport(file.values, *format, choice, output);
    else
      io::WriteEnvelope(file.values, output);
    output.Commit();
  } catch (const imgenv::Error& e) {
    // The values that cannot be written are the input's.
    if (e.Kind() != imgenv::ErrorKind::kValue || !e.Path().empty()) throw;
    throw imgenv::Error(imgenv::ErrorKind::kValue, path, e.Reason());
  }
  return kExitSuccess;
}

}  // namespace

int Export(const std::vector<std::string>& args) {
  std::string out;
  exports::ExportChoice choice;
  std::vector<Option> options = {{{"-o"}, true, [&](auto& v) { out = v; }}};
  for (auto* more : {&TimeOptions, &FormatOptions})
    for (Option& o : more(choice)) options.push_back(std::move(o));
  return RunCommand({"export", std::string(kHelp) + kTimeHelp + kFormatHelp + kHelpEnd}, args,
                    std::move(options), [&](const std::vector<std::string>& files) {
                      return ExportFile(files, out, choice);
                    });
}

}  // namespace cli
