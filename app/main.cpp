// imgenv: with no arguments the window, with arguments the command line.
#include <cstdio>

#include "app/cli/Cli.h"

int main(int argc, char** argv) {
  if (argc > 1) return cli::Run(argc, argv);
  std::fputs("imgenv: the window is not part of this build yet.\n\n", stderr);
  cli::PrintUsage();
  return 2;
}
