// imgenv: with no arguments the window, with arguments the command line.
// The window lives in the Qt part, loaded only when it opens.
#include <cstdio>

#include "app/cli/Cli.h"
#include "platform/QtModule.h"

int main(int argc, char** argv) {
  if (argc > 1) return cli::Run(argc, argv);
  const platform::QtPart* pQt = platform::LoadQtPart();
  if (!pQt || !pQt->pRunWindow) {
    std::fprintf(stderr, "imgenv: the window cannot open: %s\n",
                 pQt ? "this build has no window" : platform::QtPartError().c_str());
    return 1;
  }
  return pQt->pRunWindow(argc, argv);
}
