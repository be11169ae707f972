// imgenv curves PICTURE [--json]: the curves found in a picture, the most
// likely first, numbered as trace --curve takes them.
#include <cstdio>
#include <string>

#include "cli/Cli.h"
#include "Command.h"
#include "core/Colour.h"
#include "core/Curves.h"
#include "Options.h"
#include "io/StandardOutput.h"

namespace cli {

namespace {

// The fields named under --json are the keys that Json writes below, so a key added or renamed
// there has to change here too.
const char kHelp[] =
    "Usage: imgenv curves PICTURE [--json]\n"
    "\n"
    "Lists the curves found in a picture, the most likely first: strokes grouped\n"
    "by colour and joined across gaps (dashes, markers, pen lifts, crossings),\n"
    "each long in x, not straight and one value per column, or the top edge of\n"
    "a filled area, or a loop (two branches, as trace --branch takes them).\n"
    "Each line gives the curve's number (as imgenv trace --curve N takes it),\n"
    "its colour as #rrggbb and the nearest colour name (then \"fill\" or\n"
    "\"loop\" for a fill's edge or a loop), the picture\n"
    "columns it spans and a confidence from 0 to 1. A last line counts what was\n"
    "set aside: the frame, axes, grid lines, legend entries, text, fills under\n"
    "a curve and other straight lines. A picture in which no curve reaches the\n"
    "confidence floor (0.5) fails, naming what was found.\n"
    "\n"
    "Options:\n"
    "  --json       the same as one JSON object: picture, width, height, plot\n"
    "               area [x, y, width, height], curves (number, colour, name,\n"
    "               first, last, confidence, fill, loop) and set_aside\n"
    "  -h, --help   show this help\n";

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // The comma makes both appends one statement, which the else below needs as there are no
    // braces.
    if (c == '"' || c == '\\') out += '\\', out += c;
    else if (static_cast<unsigned char>(c) < 0x20) {
      // Seven bytes are used: backslash, u, four digits and the closing null. c is below 0x20
      // here, so %04x cannot run longer.
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04x", c);
      out += u;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Builds the whole object by hand. Of the texts put in, the picture's path alone goes through
// Quoted; the colour and its name are set between plain quotes, so they must hold no quote or
// backslash.
std::string Json(const std::string& picture, const curves::Found& f) {
  std::string out = "{\"picture\": " + Quoted(picture) + ", \"width\": " + std::to_string(f.width) +
                    ", \"height\": " + std::to_string(f.height) + ", \"plot\": [" + std::to_string(f.plot.x) + ", " +
                    std::to_string(f.plot.y) + ", " + std::to_string(f.plot.width) + ", " +
                    std::to_string(f.plot.height) + "],\n \"curves\": [";
  for (std::size_t i = 0; i < f.curves.size(); ++i) {
    const curves::Curve& c = f.curves[i];
    char confidence[16];
    std::snprintf(confidence, sizeof confidence, "%.3f", c.confidence);
    // The separator goes before a curve, not after it, so no comma trails the last one and no
    // curves at all leave an empty array. Numbers start at 1 while i starts at 0, to match trace
    // --curve.
    out += std::string(i ? ",\n  " : "\n  ") + "{\"number\": " + std::to_string(i + 1) + ", \"colour\": \"" +
           colour::Format(c.colour) + "\", \"name\": \"" + colour::NearestName(c.colour) + "\", \"first\": " +
           std::to_string(c.first) + ", \"last\": " + std::to_string(c.last) + ", \"confidence\": " + confidence +
           ", \"fill\": " + (c.bFill ? "true" : "false") +
           ", \"loop\": " + (c.bLoop ? "true" : "false") + "}";
  }
  const curves::SetAside& a = f.aside;
  out += "],\n \"set_aside\": {\"frame\": " + std::to_string(a.frame) + ", \"axes\": " + std::to_string(a.axes) +
         ", \"grid\": " + std::to_string(a.grid) + ", \"legend\": " + std::to_string(a.legend) +
         ", \"text\": " + std::to_string(a.text) + ", \"fills\": " + std::to_string(a.fills) +
         ", \"lines\": " + std::to_string(a.lines) + "}}\n";
  return out;
}

}  // namespace

int Curves(const std::vector<std::string>& args) {
  bool bJson = false;
  // RunCommand parses the options before it calls the body, so bJson has its final value when the
  // body reads it through the reference.
  return RunCommand(
      {"curves", kHelp}, args, {{{"--json"}, false, [&](auto&) { bJson = true; }}},
      [&](const std::vector<std::string>& pictures) {
        if (pictures.size() != 1)
          throw UsageError(pictures.empty() ? "no picture given; see imgenv curves --help"
                                            : "curves lists the curves of one picture, " +
                                                  std::to_string(pictures.size()) + " given");
        const std::string& picture = pictures[0];
        const curves::Found found = curves::FindCurves(picture);
        if (bJson) {
          io::WriteOut(Json(picture, found));
        } else {
          std::string out;
          for (const std::string& line : curves::ListCurves(found)) out += line + "\n";
          out += curves::DescribeSetAside(found.aside) + "\n";
          io::WriteOut(out);
        }
        // The output is written before this test: a picture without curves still gives its JSON
        // (with an empty array) or its set-aside line on standard output, then the reason through
        // ReportError and a failing exit code.
        if (!found.curves.empty()) return kExitSuccess;
        ReportError("curves", picture + ": " + curves::NoCurve(found));
        return kExitFailure;
      });
}

}  // namespace cli
