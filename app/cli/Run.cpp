// Dispatch to the commands, the overview and the version.
#include <cstdio>

#include "app/cli/Cli.h"

#ifndef IMGENV_VERSION
#error "IMGENV_VERSION comes from the build"
#endif

namespace cli {

// Goes to standard output, since help that was asked for is a result and not an error.
void PrintUsage() {
  std::fputs(
      "Usage: imgenv                      open the window\n"
      "       imgenv PICTURE              open the window with a picture loaded\n"
      "       imgenv COMMAND [ARGS...]    work without a window\n"
      "\n"
      "imgenv traces a curve drawn dark on a light background, column by column,\n"
      "and saves it as an envelope file (.env).\n"
      "\n"
      "Commands:\n"
      "  trace PICTURE...   trace pictures and save their envelopes\n"
      "  info FILE.env      show the header and the statistics of an envelope file\n"
      "  dump FILE.env      print the values of an envelope file, one per line\n"
      "  plot FILE.env      draw the values of an envelope file into a PNG picture\n"
      "  export FILE.env    write an envelope as CSV, text, JSON, WAV, a wavetable\n"
      "                     or breakpoints\n"
      "  render FILE.env    write a tone shaped by an envelope as a WAV file\n"
      "\n"
      "  imgenv COMMAND --help   explains a command and its options\n"
      "  imgenv --version        prints the version\n",
      stdout);
}

// The command's name stands before the message, so callers pass only the reason.
void ReportError(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "imgenv %s: %s\n", command.c_str(), message.c_str());
}

// Matches whole names, case included. "help" counts as a command here, while "--help", "-h" and
// "--version" do not, although Run answers them; a new command has to be added both here and in
// Run.
bool IsCommand(const std::string& name) {
  for (const char* command : {"trace", "info", "dump", "plot", "export", "render", "help"})
    if (name == command) return true;
  return false;
}

int Run(int argc, char** argv) {
  // With no arguments the command is the empty string, which matches no name below and ends in the
  // unknown-command message.
  const std::string command = argc > 1 ? argv[1] : "";
  // Skips the program and the command name: for "imgenv info a.env", argc is 3 and args holds just
  // "a.env". With argc 1 both ends are argv + 1 and args is empty.
  const std::vector<std::string> args(argv + (argc > 1 ? 2 : 1), argv + argc);
  if (command == "trace") return Trace(args);
  if (command == "info") return Info(args);
  if (command == "dump") return Dump(args);
  if (command == "plot") return Plot(args);
  if (command == "export") return Export(args);
  if (command == "render") return Render(args);
  // Arguments after the help word are ignored; a command's own help is reached through that
  // command, as in "imgenv info --help".
  if (command == "--help" || command == "-h" || command == "help") {
    PrintUsage();
    return 0;
  }
  if (command == "--version") {
    std::printf("imgenv %s\n", IMGENV_VERSION);
    return 0;
  }
  // The name is quoted so that an empty one or one with spaces can be seen in the message.
  std::fprintf(stderr, "imgenv: unknown command \"%s\"; see imgenv --help\n", command.c_str());
  return 1;
}

}  // namespace cli
