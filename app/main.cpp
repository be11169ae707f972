// imgenv: with no arguments the window, with arguments the command line.
#include "app/cli/Cli.h"
#include "app/window/Application.h"

int main(int argc, char** argv) {
  if (argc > 1) return cli::Run(argc, argv);
  return window::Run(argc, argv);
}
