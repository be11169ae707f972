// imgenv dump FILE.env: the values one per line, for other tools and scripts.
#include <cstdio>
#include <string>

#include "cli/Cli.h"
#include "Command.h"
#include "io/EnvelopeFile.h"
#include "Format.h"
#include "Options.h"
#include "StandardStreams.h"
#include "io/StandardOutput.h"

namespace cli {

namespace {

const char kHelp[] =
    "Usage: imgenv dump FILE.env [--start K] [--count N]\n"
    "\n"
    "Prints the values of an envelope file, one per line, with 17 significant\n"
    "digits and a point as the decimal separator. FILE.env may be - for\n"
    "standard input.\n"
    "\n"
    "Options:\n"
    "  --start K    begin with value K (0 is the first; default 0)\n"
    "  --count N    print at most N values (default: all from K on)\n"
    "  -h, --help   show this help\n";

}  // namespace

int Dump(const std::vector<std::string>& args) {
  // -1 stands for no --count, which the body takes as all values from iStart on.
  int iStart = 0, iCount = -1;
  return RunCommand(
      {"dump", kHelp}, args,
      {{{"--start"}, true, [&](auto& v) { iStart = ParseCount("--start", v); }},
       {{"--count"}, true, [&](auto& v) { iCount = ParseCount("--count", v); }}},
      [&](const std::vector<std::string>& files) {
        const EnvelopeInput input(OneEnvelopeFile(files, "dump"));
        return input.Run([&](const std::string& path) {
          const io::EnvelopeReader file(path);
          const int n = file.Count();
          // A start equal to n passes and prints nothing; one beyond it is an error.
          if (iStart > n)
            throw UsageError("--start " + std::to_string(iStart) + " lies beyond the " +
                             std::to_string(n) + " values of " + path);
          // iCount is compared with what is left, not iStart + iCount with n, since that sum could
          // overflow an int. With n = 100 and iStart = 90, a count of 20 is more than the 10 left
          // and ends at 100, while a count of 5 ends at 95.
          const int iEnd = iCount < 0 || iCount > n - iStart ? n : iStart + iCount;
          // Only the values asked for are read, a piece at a time.
          std::string out;
          file.ForEachPiece(iStart, iEnd - iStart, [&](const double* p, std::size_t m) {
            for (std::size_t i = 0; i < m; ++i) {
              out += Full(p[i]);
              out += '\n';
            }
            // Text is passed on once it exceeds 65536 bytes, tested after each piece, so out holds
            // no more than that plus the text of one piece, however long the file.
            if (out.size() > 1 << 16) {
              io::WriteOut(out);
              out.clear();
            }
          });
          // Writes what the last test in the loop left behind.
          io::WriteOut(out);
          return kExitSuccess;
        });
      });
}

}  // namespace cli
