// imgenv export FILE.env -o OUT: the envelope in the formats other tools read.
#include <cstdio>
#include <filesystem>

#include "cli/Cli.h"
#include "Command.h"
#include "io/EnvelopeFile.h"
#include "ExportOptions.h"
#include "FileValues.h"
#include "MemoryLimit.h"
#include "Options.h"
#include "StandardStreams.h"
#include "io/Output.h"

namespace cli {

namespace fs = std::filesystem;

namespace {

// The first of four texts that Export joins: this one, kTimeHelp, kFormatHelp and kHelpEnd. It
// stops inside the option list, which the next two continue in the same columns.
const char kHelp[] =
    "Usage: imgenv export FILE.env -o OUT [--format F] [--duration T] [--points N]\n"
    "                    [format options]\n"
    "       imgenv export A.env B.env ... -o OUT --format wavetable|wt [options]\n"
    "\n"
    "Writes the envelope of FILE.env as OUT, in the format that --format names\n"
    "or else the extension of OUT (.env, .csv, .txt, .json, .wav, .wt, .mid,\n"
    ".sfz, .vitallfo):\n"
    "  csv          \"time,value\", then one line \"TIME,VALUE\" per value, the time\n"
    "               being origin + k * step\n"
    "  txt          one value per line\n"
    "  json         {\"origin\":O,\"step\":S,\"values\":[V,...]}\n"
    "  wav          mono 32-bit float WAV: duration * rate samples (one per value\n"
    "               when neither --duration nor the file's time axis gives a\n"
    "               duration: an axis of step 1, one per column, has none)\n"
    "  wavetable    a cycle of --size samples for each envelope (up to 256),\n"
    "               less its mean and scaled to a largest magnitude of 1, as a\n"
    "               32-bit float WAV with the \"clm \" chunk that wavetable\n"
    "               synthesizers read (and \"srge\" for sizes other than 2048)\n"
    "  wt           the same cycles (up to 512) as a Surge .wt file\n"
    "  midi         a Standard MIDI File of control changes (--cc) following\n"
    "               the level, for a sequencer's automation lane (.mid)\n"
    "  sfz          the DAHDSR stages fitted to the envelope (as imgenv fit\n"
    "               prints them) as the ampeg_ opcodes of an SFZ <group>\n"
    "  vitallfo     a Vital LFO shape: at most 100 points, exponential\n"
    "               segments (powers) for power ratios and amplitudes\n"
    "  breakpoints  the envelope as segments, no level further than\n"
    "               --max-error from them, as --style says\n"
    "  env          an envelope file, after --duration and --points\n"
    "FILE.env may be - for standard input.\n"
    "Numbers are the shortest text that reads back as the same double, with a\n"
    "point.\n"
    "\n"
    "Options:\n"
    "  -o OUT           the file to write (required); - for standard output\n"
    "  --memory SIZE    hold at most SIZE, such as 512M or 4G, of values for the\n"
    "                   formats that need the whole envelope at once (wavetable,\n"
    "                   wt, breakpoints, midi, sfz, vitallfo); env, csv, txt,\n"
    "                   json and wav are written as the values are read, in\n"
    "                   little memory whatever their count (default: three\n"
    "                   quarters of the machine's memory, or of the process's\n"
    "                   limit)\n";

// Closes the option list, so it has to come last in the joined help.
const char kHelpEnd[] =
    "  -h, --help       show this help\n"
    "\n"
    "OUT is written to a temporary file and renamed into place: it is either\n"
    "its old self or the whole new file. An OUT of - writes to standard output\n"
    "(give --format).\n";

// Throws imgenv::Error naming path when holding nHeld bytes of values for
// eFormat goes beyond nBudget.
void CheckHeld(const std::string& path, std::uint64_t nHeld, std::uint64_t nBudget,
               exports::Format eFormat) {
  // Exactly the budget still fits.
  if (nHeld <= nBudget) return;
  throw imgenv::Error(imgenv::ErrorKind::kDamaged, path,
                      std::string("a ") + exports::FormatName(eFormat) +
                          " export holds the whole envelope, " + std::to_string(nHeld) +
                          " bytes, more than the memory budget of " + std::to_string(nBudget) +
                          " bytes (--memory)");
}

// The values of the envelope file at path, from its header checked.
std::uint64_t CountOf(const std::string& path) {
  // The reader is a temporary, gone once the count is taken. The count is widened to 64 bits for
  // the byte sums it goes into.
  return static_cast<std::uint64_t>(io::EnvelopeReader(path).Count());
}

// Several envelopes: the frames of one wavetable, held together.
void ExportFrames(const std::vector<std::string>& files, const std::string& out,
                  exports::Format eFormat, const exports::ExportChoice& choice,
                  std::uint64_t nBudget) {
  std::vector<blk::Block> envelopes;
  // Summed over all files, as their values are held at the same time. With a budget of 1000 bytes
  // and three files of 400 each, the third is refused at 1200, before its values are read.
  std::uint64_t nHeld = 0;
  for (const std::string& operand : files) {
    const EnvelopeInput input(operand);
    envelopes.push_back(input.Run([&](const std::string& path) {
      nHeld += exports::HeldBytes(CountOf(path), eFormat, choice);
      CheckHeld(path, nHeld, nBudget, eFormat);
      io::EnvelopeFile file = io::ReadEnvelopeFile(path);
      try {
        ApplyTime(file.values, choice);
      } catch (const imgenv::Error& e) {
        // ApplyTime is handed the values alone, so the path is put into its error here, while it
        // is still known which of the files is at fault.
        throw e.Named(path);
      }
      // values is a member, which a plain return would copy; the move avoids holding the envelope
      // twice, which the budget does not count.
      return std::move(file.values);
    }));
  }
  // The output is opened only after every envelope has been read and timed, so a bad input ends
  // the command before OUT is touched. An error from here on is named after OUT, since the frames
  // come from several files.
  try {
    io::Output output(out);
    WriteFrames(envelopes, eFormat, choice, output);
    output.Commit();
  } catch (const imgenv::Error& e) {
    throw e.Named(out);
  }
}

// The envelope file at path as an envelope file (no format) or in a format
// that Streams, from its values read piece by piece: none is held. Whether
// the format took it as lasting exports::kUntimedSeconds.
bool ExportStreamed(const io::EnvelopeReader& reader, const std::string& out,
                    std::optional<exports::Format> format, const exports::ExportChoice& choice) {
  // The values pass from the reader through FileValues and TimedValues, which applies the choice's
  // duration and points, to the writer that pulls them.
  const FileValues values(reader);
  const blk::BlockFileHeader& header = reader.Header();
  const exports::TimedValues timed(values, header.GetOrigin(), header.GetStep(), choice);
  io::Output output(out);
  // No format means an envelope file, which also gets the header of the one read.
  if (format)
    WriteExport(timed, *format, choice, output);
  else
    WriteEnvelope(timed, header, output);
  // Commit comes after the last write: when a writer throws, it is not reached and OUT keeps its
  // old contents.
  output.Commit();
  // The test of format comes first because *format may not be read when it is empty; an envelope
  // file thus gives false and no note.
  return format && exports::AssumesDuration(timed.Values().Size(), timed.Step(), *format, choice);
}

// The envelope file at path in a format that needs every value at hand,
// refused before it is read when it would not fit the budget. Whether it
// took it as lasting exports::kUntimedSeconds.
bool ExportHeld(const std::string& path, const std::string& out, exports::Format eFormat,
                const exports::ExportChoice& choice, std::uint64_t nBudget) {
  CheckHeld(path, exports::HeldBytes(CountOf(path), eFormat, choice), nBudget, eFormat);
  io::EnvelopeFile file = io::ReadEnvelopeFile(path);
  ApplyTime(file.values, choice);
  io::Output output(out);
  WriteExport(file.values, eFormat, choice, output);
  output.Commit();
  // Asked of the values after ApplyTime, so a --duration that gave them a time axis counts.
  return exports::AssumesDuration(file.values, eFormat, choice);
}

// Checks everything that can be told from the command line before it opens an output: operands,
// OUT, format, options, then whether OUT is one of the inputs. Several files go to ExportFrames; a
// single one is streamed or held as its format allows.
int ExportFile(const std::vector<std::string>& files, const std::string& out,
               const exports::ExportChoice& choice, std::uint64_t nBudget) {
  if (files.empty()) throw UsageError("no envelope file given; see imgenv export --help");
  if (out.empty()) throw UsageError("no output given; name it with -o OUT");
  if (out == io::kStandardStream && !choice.format)
    throw UsageError("-o - has no extension to tell the format; give --format");
  // false: an extension that names no format is an error here, not taken as an envelope file.
  const auto format = OutputFormat(choice, out, false);
  CheckFormatOptions(choice, format);
  // An envelope file (no format) is refused too when several files are given, so *format can be
  // read without a test in the call of ExportFrames below.
  if (files.size() > 1 && !(format && exports::HoldsFrames(*format)))
    throw UsageError("takes one envelope file, " + std::to_string(files.size()) +
                     " given; several are the frames of a wavetable (--format wavetable or wt)");
  // equivalent compares the files themselves, so ./a.env, or a link to it, is seen as a.env. With
  // ec it returns false instead of throwing when it cannot compare them, as when OUT does not
  // exist yet.
  std::error_code ec;
  for (const std::string& path : files)
    if (out != io::kStandardStream && fs::equivalent(path, out, ec))
      throw UsageError("-o " + out + " would replace the envelope file " + path);
  // An envelope file counts as binary here.
  if (!format || exports::IsBinary(*format)) RefuseTerminal(out, "a binary file");
  if (files.size() > 1) {
    ExportFrames(files, out, *format, choice, nBudget);
    return kExitSuccess;
  }
  const EnvelopeInput input(files[0]);
  return input.Run([&](const std::string& path) {
    try {
      // The temporary reader lives until the whole initialisation is done, so it is there for all
      // of ExportStreamed. ExportHeld takes the path instead, since it checks the size before it
      // reads the values.
      const bool bUntimed = !format || exports::Streams(*format)
                                ? ExportStreamed(io::EnvelopeReader(path), out, format, choice)
                                : ExportHeld(path, out, *format, choice, nBudget);
      // Told after the output is committed, and on standard error, so the note does not mix with
      // an export written to standard output. It shows the input's own name rather than the path
      // Run supplied.
      if (bUntimed) NoteUntimed("export", input.Name());
    } catch (const imgenv::Error& e) {
      // The values that cannot be written are the input's.
      throw e.Named(path);
    }
    return kExitSuccess;
  });
}

}  // namespace

// The option setters keep references to out, choice and nMemory, which works because these locals
// last until RunCommand has returned.
int Export(const std::vector<std::string>& args) {
  std::string out;
  exports::ExportChoice choice;
  std::uint64_t nMemory = 0;  // 0: from the machine's memory
  std::vector<Option> options = {
      {{"-o"}, true, [&](auto& v) { out = v; }},
      {{"--memory"}, true, [&](auto& v) { nMemory = ParseMemorySize("--memory", v); }}};
  // Both functions take the choice and return options, so one loop appends them after Export's
  // own.
  for (auto* more : {&TimeOptions, &FormatOptions})
    for (Option& o : more(choice)) options.push_back(std::move(o));
  return RunCommand({"export", std::string(kHelp) + kTimeHelp + kFormatHelp + kHelpEnd}, args,
                    std::move(options), [&](const std::vector<std::string>& files) {
                      // The default budget is worked out only when the body runs, not for --help.
                      return ExportFile(files, out, choice,
                                        nMemory > 0 ? nMemory : DefaultMemoryBudget());
                    });
}

}  // namespace cli
