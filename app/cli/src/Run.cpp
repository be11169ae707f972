// Dispatch to the commands, the overview, help on one command and the
// version.
#include <cerrno>
#include <cstdio>

#include "cli/Cli.h"
#include "io/TempFiles.h"
#include "Options.h"
#include "picture/Error.h"

#ifndef IMGENV_VERSION
#error "IMGENV_VERSION comes from the build"
#endif

namespace cli {

namespace {

// Maps the first argument of the program to a command and turns the outcome into an exit code. The
// table kCommands drives lookup, the list in the usage text and the suggestions for a mistyped
// name, so these agree by themselves. Run splits the arguments, Dispatch picks the command, help
// or an option, and CheckStandardOutput then flushes what was printed and may replace a success
// code. Help on a command goes through the same run function as the command itself.
struct Entry {
  const char* szName;
  const char* szSummary;  // its line in the overview
  // Gets the arguments after the command name and returns the exit code.
  int (*run)(const std::vector<std::string>&);
};

// A new command is one line here and its own file.
const Entry kCommands[] = {
    {"trace", "trace PICTURE...   trace pictures and save their envelopes", Trace},
    {"curves", "curves PICTURE     list the curves found in a picture, the most likely first", Curves},
    {"info", "info FILE.env      show the header and the statistics of an envelope file", Info},
    {"dump", "dump FILE.env      print the values of an envelope file, one per line", Dump},
    {"plot", "plot FILE.env      draw the values of an envelope file into a PNG picture", Plot},
    {"export",
     "export FILE.env    write an envelope as CSV, text, JSON, WAV, a wavetable or breakpoints",
     Export},
    {"render", "render FILE.env    write a tone shaped by an envelope as a WAV file", Render},
    {"fit", "fit adsr FILE.env  fit the stages of an envelope generator (also ahdsr, dahdsr)", Fit},
};

// The match is exact and case counts; the pointer leads into the static table, so it stays valid,
// and null means no such command.
const Entry* FindCommand(const std::string& name) {
  for (const Entry& e : kCommands)
    if (name == e.szName) return &e;
  return nullptr;
}

bool IsOverviewOption(const std::string& arg) { return arg == "--help" || arg == "-h"; }

int UnknownCommand(const std::string& name) {
  // With position 0 as its limit, rfind looks only at the start, so this asks whether the name
  // begins with a dash; such a name is compared with the options and not with the commands.
  if (name.rfind('-', 0) == 0) {
    const std::string near = Nearest(name, {"--help", "--version"});
    std::fprintf(stderr, "imgenv: unknown option %s%s; see imgenv --help\n", name.c_str(),
                 near.empty() ? "" : (" (did you mean " + near + "?)").c_str());
    return kExitUsage;
  }
  std::vector<std::string> names;
  for (const Entry& e : kCommands) names.emplace_back(e.szName);
  const std::string near = Nearest(name, names);
  std::fprintf(stderr, "imgenv: unknown command \"%s\"%s; see imgenv --help\n", name.c_str(),
               near.empty() ? "" : (" (did you mean " + near + "?)").c_str());
  return kExitUsage;
}

// imgenv help [COMMAND].
int Help(const std::vector<std::string>& args) {
  // "imgenv help --help" and "imgenv help -h" show the overview as a bare "imgenv help" does.
  if (args.empty() || (args.size() == 1 && IsOverviewOption(args[0]))) {
    PrintUsage();
    return kExitSuccess;
  }
  if (args.size() > 1) {
    std::fputs("imgenv help: explains one command; see imgenv --help\n", stderr);
    return kExitUsage;
  }
  const Entry* e = FindCommand(args[0]);
  // "imgenv help plot" runs Plot with --help as its only argument, so each help text lives with
  // its command.
  return e ? e->run({"--help"}) : UnknownCommand(args[0]);
}

}  // namespace

void PrintUsage() {
  std::fputs(
      "Usage: imgenv                      open the window\n"
      "       imgenv PICTURE              open the window with a picture loaded\n"
      "       imgenv COMMAND [ARGS...]    work without a window\n"
      "\n"
      "imgenv traces a curve drawn dark on a light background, column by column,\n"
      "and saves it as an envelope file (.env).\n"
      "\n"
      "Commands:\n",
      stdout);
  for (const Entry& e : kCommands) std::printf("  %s\n", e.szSummary);
  std::fputs(
      "\n"
      "  imgenv help COMMAND     explains a command and its options\n"
      "  imgenv COMMAND --help   the same\n"
      "  imgenv --version        prints the version\n"
      "\n",
      stdout);
  std::fputs(kExitCodesHelp, stdout);
}

void ReportError(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "imgenv %s: %s\n", command.c_str(), message.c_str());
}

// "help" is tested apart because it has no entry in the table; options such as --version are not
// commands here.
bool IsCommand(const std::string& name) { return FindCommand(name) || name == "help"; }

namespace {

// What went to standard output through stdio (the help, the version,
// trace's summary) checked as info's and dump's writes are: a failure is
// told, except a reader that has gone, and the exit code says it.
int CheckStandardOutput(const std::string& command, int iCode) {
  // Cleared so that a stale value is not reported: when an earlier write failed but this flush
  // succeeds, ferror is set while errno stays 0, and EIO stands in below.
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return iCode;
  const int err = errno != 0 ? errno : EIO;
  if (err != EPIPE)
    std::fprintf(stderr, "imgenv%s%s: cannot write standard output: %s\n",
                 command.empty() ? "" : " ", command.c_str(), imgenv::ErrnoText(err).c_str());
  // A reader that has gone is passed over in silence but still turns success into failure; a code
  // that already tells of an error is kept.
  return iCode == kExitSuccess ? kExitFailure : iCode;
}

int Dispatch(const std::string& command, const std::vector<std::string>& args) {
  if (const Entry* e = FindCommand(command)) return e->run(args);
  if (command == "help") return Help(args);
  if (IsOverviewOption(command)) {
    PrintUsage();
    return kExitSuccess;
  }
  if (command == "--version") {
    std::printf("imgenv %s\n", IMGENV_VERSION);
    return kExitSuccess;
  }
  return UnknownCommand(command);
}

}  // namespace

// "imgenv plot a.env" gives the command "plot" and the one argument "a.env"; without arguments the
// command is empty and the range starts and ends at argv + 1.
int Run(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  const std::vector<std::string> args(argv + (argc > 1 ? 2 : 1), argv + argc);
  // Set up before the dispatch, so that it is in force while a command runs.
  io::RemoveTempFilesOnSignals();
  // Dispatch is an argument of the call and so has finished, with its output in the stdio buffer,
  // before the check flushes it.
  return CheckStandardOutput(command, Dispatch(command, args));
}

}  // namespace cli
