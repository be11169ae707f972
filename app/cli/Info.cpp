// imgenv info FILE.env: the header fields and the statistics of the values.
#include <cstdio>

#include "app/cli/Cli.h"
#include "app/cli/Command.h"
#include "app/cli/EnvelopeFile.h"
#include "app/cli/Format.h"
#include "app/cli/Options.h"

namespace cli {

namespace {

const char kHelp[] =
    "Usage: imgenv info FILE.env\n"
    "\n"
    "Shows the header fields of an envelope file (count, header size, origin,\n"
    "step, domain, tag) and the count, minimum, maximum and mean of its values.\n"
    "\n"
    "Options:\n"
    "  -h, --help   show this help\n";

// The value comes from a file's header, so it can be a number outside the three cases; such a
// number falls out of the switch to the last line.
const char* DomainName(Domain eDomain) {
  switch (eDomain) {
    case dmTime: return "time";
    case dmComp: return "complex";
    case dmHalf: return "half";
  }
  return "unknown, read as time";
}

// Both header and values were read beforehand, so printing touches no file. The block is taken by
// non-const reference, which is why file is not const.
void Print(const std::string& path, EnvelopeFile& file) {
  const BlockFileHeader& h = file.header;
  std::printf("%s\n", path.c_str());
  std::printf("  count        %d\n", h.GetSize());
  std::printf("  header size  %d\n", h.GetHeaderSize());
  std::printf("  origin       %s\n", Shortest(h.GetOrigin()).c_str());
  std::printf("  step         %s\n", Shortest(h.GetStep()).c_str());
  std::printf("  domain       %d (%s)\n", h.GetDomain(), DomainName(h.GetDomain()));
  std::printf("  tag          %d\n", h.GetTag());
  Block& b = file.values;
  std::printf("values\n");
  std::printf("  count        %d\n", b.GetSize());
  // An empty block stops after its count: the last index below would be 0 - 1 = -1, and there is
  // no minimum or mean to show.
  if (b.GetSize() == 0) return;
  // Over all values whatever the domain: the file's values, not the
  // domain's default range.
  const MaxMin mm = b.FindMaxMin(0, b.GetSize() - 1);
  std::printf("  minimum      %s\n", Shortest(mm.dMin).c_str());
  std::printf("  maximum      %s\n", Shortest(mm.dMax).c_str());
  // The bounds are inclusive, as for the extremes above: five values are averaged over 0 to 4.
  std::printf("  mean         %s\n", Shortest(b.Mean(0, b.GetSize() - 1)).c_str());
}

}  // namespace

int Info(const std::vector<std::string>& args) {
  // The empty list means no options of its own; RunCommand adds --help and turns exceptions from
  // the body into a message and an exit code.
  return RunCommand({"info", kHelp}, args, {}, [](const std::vector<std::string>& files) {
    const std::string& path = OneEnvelopeFile(files, "info");
    EnvelopeFile file = ReadEnvelopeFile(path);
    Print(path, file);
    return kExitSuccess;
  });
}

}  // namespace cli
