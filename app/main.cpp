// imgenv: with no arguments the window, with one picture the window showing
// it, with a command the command line.
#include <filesystem>

#include "app/cli/Cli.h"
#include "app/window/Application.h"

namespace {

// `imgenv PICTURE`: a lone argument that is a file and no command.
bool OpensWindow(int argc, char** argv) {
  if (argc == 1) return true;
  std::error_code ec;
  return argc == 2 && argv[1][0] != '-' && !cli::IsCommand(argv[1]) &&
         std::filesystem::is_regular_file(argv[1], ec);
}

}  // namespace

int main(int argc, char** argv) {
  if (!OpensWindow(argc, argv)) return cli::Run(argc, argv);
  return window::Run(argc, argv);
}
