// imgenv: with no arguments the window, with one picture the window showing
// it, with a command the command line.
#include <filesystem>

#include "app/cli/Cli.h"
#include "app/window/Application.h"

int main(int argc, char** argv) {
  if (argc == 1) return window::Run(argc, argv);
  // `imgenv PICTURE`: a lone argument that is a file and no command.
  std::error_code ec;
  if (argc == 2 && argv[1][0] != '-' && !cli::IsCommand(argv[1]) &&
      std::filesystem::is_regular_file(argv[1], ec))
    return window::Run(argc, argv, argv[1]);
  return cli::Run(argc, argv);
}
