// imgenv plot FILE.env -o OUT.png: the values of an envelope file drawn as a
// graph and saved as a PNG picture.
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/Cli.h"
#include "Command.h"
#include "io/EnvelopeFile.h"
#include "Options.h"
#include "StandardStreams.h"
#include "PlotFile.h"

namespace cli {

namespace {

// Parses the options of the plot command, checks them and turns one envelope file into a picture.
// Plot gives RunCommand a handler for each option and a function for the operands; they share out
// and s by reference, so the options must be stored before the operands are handled. ParseSize,
// ParseScale and ParseGrid write into s only after their checks have passed. The drawing itself is
// left to WritePlotOf, which gets an opened reader and an Output that is committed last.
const char kHelp[] =
    "Usage: imgenv plot FILE.env -o OUT.png [--size WxH] [--scale MIN:MAX]\n"
    "                  [--grid X,Y]\n"
    "\n"
    "Draws the values of an envelope file as a graph, as the window shows it,\n"
    "and saves it as a PNG picture: a silver plot area between two white bands\n"
    "that show the values at the top and the bottom of the scale. With at least\n"
    "as many values as pixel columns each column shows the range of its values;\n"
    "with fewer the values are joined by lines (with small circles while they\n"
    "lie more than 3 pixels apart). A file needs two values to be plotted.\n"
    "Values that are not finite (NaN, infinities) are left out, and the scale\n"
    "comes from the finite ones. FILE.env may be - for standard input.\n"
    "\n"
    "Options:\n"
    "  -o OUT.png        the picture to write (required); - for standard\n"
    "                    output\n"
    "  --size WxH        its width and height in pixels (default 571x293; the\n"
    "                    height at least 35, each side at most 16384)\n"
    "  --scale MIN:MAX   the values at the bottom and the top of the plot area,\n"
    "                    MIN below MAX; the labels then also show them with 15\n"
    "                    digits (default: from the data, made symmetric about\n"
    "                    zero when the data lie on both sides of it)\n"
    "  --grid X,Y        a dotted grid of X divisions across and Y down on a\n"
    "                    white plot area, each 0 to 1000 (default: no grid)\n"
    "  -h, --help        show this help\n"
    "\n"
    "Numbers take a point or your locale's decimal separator. The picture is\n"
    "written to a temporary file and renamed into place.\n";

// Empty text fails as signs, spaces and points do, so the callers can refuse "x293" or "-5x293"
// with their own message before ParseCount sees a part of it.
bool AllDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// "WxH".
void ParseSize(const std::string& text, PlotSettings& s) {
  // Splits at the first x of either case: "571X293" gives 571 and 293, while "5x6x7" leaves "6x7"
  // on the right, which AllDigits refuses.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos || !AllDigits(text.substr(0, x)) || !AllDigits(text.substr(x + 1)))
    throw UsageError("--size: \"" + text + "\" is not WIDTHxHEIGHT, such as 571x293");
  const int w = ParseCount("--size", text.substr(0, x));
  const int h = ParseCount("--size", text.substr(x + 1));
  // Digits alone do not make a usable size: "0x293" gets this far and is refused for its width.
  // The least height follows from the height of the label text, so it is computed and not a
  // constant.
  if (w < 1 || w > kMaxPlotSide || h < MinPlotHeight() || h > kMaxPlotSide)
    throw UsageError("--size " + text + ": the width must be 1 to " + std::to_string(kMaxPlotSide) +
                     " pixels, the height " + std::to_string(MinPlotHeight()) + " to " +
                     std::to_string(kMaxPlotSide));
  s.iWidth = w;
  s.iHeight = h;
}

// "MIN:MAX".
void ParseScale(const std::string& text, PlotSettings& s) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos)
    throw UsageError("--scale: \"" + text + "\" is not MIN:MAX, such as 0:100");
  const double dMin = ParseReal("--scale", text.substr(0, colon));
  const double dMax = ParseReal("--scale", text.substr(colon + 1));
  // Written as a negation so that a NaN on either side is refused too. Equal ends must not pass
  // either, because equal dYMin and dYMax mean that the scale is taken from the data.
  if (!(dMin < dMax)) throw UsageError("--scale " + text + ": MIN must be below MAX");
  s.dYMin = dMin;
  s.dYMax = dMax;
}

// "X,Y".
void ParseGrid(const std::string& text, PlotSettings& s) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos || !AllDigits(text.substr(0, comma)) ||
      !AllDigits(text.substr(comma + 1)))
    throw UsageError("--grid: \"" + text + "\" is not X,Y, such as 4,2");
  const int x = ParseCount("--grid", text.substr(0, comma));
  const int y = ParseCount("--grid", text.substr(comma + 1));
  // Only the upper bound needs a test, since AllDigits lets no minus sign through; "0,0" is
  // accepted and means no grid.
  if (x > kMaxGridDivisions || y > kMaxGridDivisions)
    throw UsageError("--grid " + text + ": at most " + std::to_string(kMaxGridDivisions) +
                     " divisions each way");
  s.iDivX = x;
  s.iDivY = y;
}

}  // namespace

int Plot(const std::vector<std::string>& args) {
  std::string out;
  PlotSettings s;
  return RunCommand(
      {"plot", kHelp}, args,
      {{{"-o"}, true, [&](auto& v) { out = v; }},
       {{"--size"}, true, [&](auto& v) { ParseSize(v, s); }},
       {{"--scale"}, true, [&](auto& v) { ParseScale(v, s); }},
       {{"--grid"}, true, [&](auto& v) { ParseGrid(v, s); }}},
      [&](const std::vector<std::string>& files) {
        const std::string& operand = OneEnvelopeFile(files, "plot");
        if (out.empty()) throw UsageError("no picture to write: give -o OUT.png");
        // The error code overload returns false instead of throwing when the files cannot be
        // compared, so a picture that does not exist yet passes.
        std::error_code ec;
        if (out != io::kStandardStream && std::filesystem::equivalent(operand, out, ec))
          throw UsageError("-o " + out + " would replace the envelope file itself");
        RefuseTerminal(out, "a PNG picture");
        // For "-" this reads standard input to its end, which is why the checks on the command
        // line come before it.
        const EnvelopeInput input(operand);
        return input.Run([&](const std::string& path) {
          const io::EnvelopeReader file(path);
          const int n = file.Count();
          if (n < 2)
            throw imgenv::Error(imgenv::ErrorKind::kUnusable, path,
                                std::string("holds ") + (n == 0 ? "no values" : "one value") +
                                    ": a plot needs at least two");
          // Opened only once the file is known to hold two values; if WritePlotOf throws, Commit
          // is not reached.
          io::Output picture(out);
          WritePlotOf(file, s, picture);
          picture.Commit();
          return kExitSuccess;
        });
      });
}

}  // namespace cli
