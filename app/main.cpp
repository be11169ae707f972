// imgenv: with no arguments the window, with one picture the window showing
// it, with a command the command line. The window lives in the Qt part,
// loaded only when it opens.
#include <cstdio>
#include <filesystem>

#include "cli/Cli.h"
#include "picture/QtModule.h"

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
  const pic::QtPart* pQt = pic::LoadQtPart();
  if (!pQt || !pQt->pRunWindow) {
    std::fprintf(stderr, "imgenv: the window cannot open: %s\n",
                 pQt ? "this build has no window" : pic::QtPartError().c_str());
    return 1;
  }
  return pQt->pRunWindow(argc, argv);
}
