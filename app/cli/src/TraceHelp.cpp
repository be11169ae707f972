// The help text of imgenv trace.
#include "TraceHelp.h"

#include "ExportOptions.h"
#include "Format.h"
#include "WorkPool.h"

namespace cli {

namespace {

// Builds the text that imgenv trace shows for its help. The wording lives in two constant strings,
// and the time and format options' help goes between them, so those options read as part of one
// list. Two bounds appear in the first string as the placeholder words MAX_JOBS and RANGE_LIMIT.
// TraceHelp joins the pieces into a fresh string on each call and then puts the real numbers in
// place of those words, leaving the constants untouched.
const char kHelp[] =
    "Usage: imgenv trace PICTURE... [-o OUT.env | --outdir DIR] [--threshold T]\n"
    "                   [--linear] [--range DB] [--plot OUT.png | --plot DIR]\n"
    "                   [-j N] [--memory SIZE] [--auto] [--region X,Y,W,H|auto]\n"
    "                   [--pen COLOUR|auto] [--pen-tolerance D]\n"
    "                   [--edge top|centre|bottom] [--trim]\n"
    "                   [--curve N|COLOUR|all] [--branch upper|lower] [-v]\n"
    "                   [--duration T] [--points N] [--format F ...]\n"
    "\n"
    "Traces the curve drawn dark on a light background in each picture: every\n"
    "pixel column gives the height of its first dark pixel from the top,\n"
    "counted from the bottom edge; columns without one are interpolated. The\n"
    "trace is mapped onto a decibel range and converted to power ratios (or\n"
    "kept in pixels with --linear) and saved as an envelope file, or in\n"
    "another format as imgenv export writes it (see imgenv export --help).\n"
    "Pictures in BMP, PNG, JPEG, GIF, TIFF, WebP, ICO, CUR, ICNS, XPM, PBM,\n"
    "PGM, PPM and WBMP are read, each by its content, whatever its name. XBM\n"
    "is refused: damage in it would go unnoticed.\n"
    "A PICTURE of - is read from standard input (the only picture, with -o).\n"
    "\n"
    "Options:\n"
    "  -o OUT.env       save the envelope as OUT.env (one picture only); - for\n"
    "                   standard output. OUT.csv, OUT.txt, OUT.json and OUT.wav\n"
    "                   (or --format) write those formats instead, any other\n"
    "                   name an envelope file\n"
    "  --outdir DIR     save each envelope in DIR, named after its picture\n"
    "                   (default: beside the picture, the extension replaced\n"
    "                   by .env, or by the extension of --format); DIR and its\n"
    "                   parents are created if missing\n"
    "  --threshold T    a pixel is dark when its luminance, 0 (black) to\n"
    "                   0.99609375 (white), is below T: above 0 and at most 1\n"
    "                   (default 0.5)\n"
    "  --linear         keep the heights in pixels, no decibel mapping\n"
    "  --range DB       the decibel range: the lowest point of the trace\n"
    "                   becomes power 1, the highest 10^(DB/10) (default 60;\n"
    "                   0 keeps the heights in pixels; below RANGE_LIMIT, where\n"
    "                   the powers overflow)\n"
    "  --plot OUT.png   also draw the envelope as the window shows it (571x293,\n"
    "                   the scale from the data) and save it as OUT.png (one\n"
    "                   picture only); - for standard output\n"
    "  --plot DIR       the same for each picture, saved in the folder DIR and\n"
    "                   named after its picture (DIR/curve.png for\n"
    "                   photos/curve.bmp); with --outdir DIR, beside the\n"
    "                   envelopes. DIR is a folder when it is one, ends in /,\n"
    "                   is the --outdir folder, or several pictures are given\n"
    "                   and it does not end in .png; it is created if missing\n"
    "  -j, --jobs N     trace N pictures at a time, 1 to MAX_JOBS (default: one\n"
    "                   per core); also -jN and --jobs=N\n"
    "  --memory SIZE    trace at a time only as many pictures as their reading\n"
    "                   needs memory within SIZE, such as 512M or 4G (default:\n"
    "                   three quarters of the machine's memory, or of the\n"
    "                   process's limit); a larger picture is traced alone\n";

// After the time and format options.
const char kHelpEnd[] =
    "  -h, --help       show this help\n"
    "\n"
    "Real pictures (charts, scans, photos):\n"
    "  --auto           trace curve 1 of those imgenv curves finds (see\n"
    "                   --curve); with several curves about equally likely\n"
    "                   (a chart of several series) it says how many and how\n"
    "                   to choose; a picture without any curve above the\n"
    "                   confidence floor fails and nothing is written. With\n"
    "                   --region, --pen or --edge, the rest chosen from each\n"
    "                   picture: --region auto --pen auto --edge centre --trim\n"
    "  --curve N        trace the Nth curve as imgenv curves numbers them, at\n"
    "                   its stroke's centre (a fill at its top edge), trimmed\n"
    "                   to its columns, heights from the plot area's bottom\n"
    "  --curve COLOUR   the curve found nearest to that colour (#rrggbb or a\n"
    "                   name)\n"
    "  --curve all      every curve found with a confidence of 0.7 or more\n"
    "                   (curve 1 whatever its), each saved as NAME-1.env,\n"
    "                   NAME-2.env, ... in that order, all in one region so\n"
    "                   that their heights compare\n"
    "  --branch upper|lower  of a loop (a hysteresis curve), the branch to\n"
    "                   trace: the upper (default), as the first dark pixel\n"
    "                   from the top gives, or the lower; a curve that is no\n"
    "                   loop has one branch\n"
    "  --region X,Y,W,H trace only that rectangle (pixels, 0,0 the top-left\n"
    "                   corner); heights count from its bottom edge\n"
    "  --region auto    the plot area: the inside of a frame or of the axes,\n"
    "                   leaving out ticks, labels and titles; else the whole\n"
    "                   picture\n"
    "  --pen COLOUR     curve pixels are those of this colour (#rrggbb or a\n"
    "                   name such as navy), on any background, instead of the\n"
    "                   darkness test\n"
    "  --pen auto       the colour of the stroke that runs across the plot\n"
    "                   area, on light or dark paper, grid lines and text\n"
    "                   left aside; anti-aliased edges count by their share\n"
    "                   of pen, and the curve is followed column to column\n"
    "  --pen-tolerance D  how far a pixel's colour may lie from the pen's, as\n"
    "                   the CIE76 distance in L*a*b* (0 to 100: 2.3 is just\n"
    "                   noticeable, 100 from black to white; default 20)\n"
    "  --edge E         which pixel of a column's run of curve pixels gives its\n"
    "                   height: top (default), centre (fractional, weighted by\n"
    "                   coverage with --pen auto) or bottom\n"
    "  --trim           drop the columns at both ends without curve pixels\n"
    "                   instead of keeping them at 0\n"
    "  -v, --verbose    print the region, pen and edge used for each picture,\n"
    "                   to pin them for the rest of a batch; with --curve or\n"
    "                   --auto also the curves found, as imgenv curves lists\n"
    "                   them\n"
    "With --region or --trim the envelope's origin is the picture column of its\n"
    "first value.\n"
    "\n"
    "Numbers take a point or your locale's decimal separator. Each envelope and\n"
    "plot is written to a temporary file and renamed into place; a picture that\n"
    "fails leaves its existing envelope and plot untouched. A picture one pixel\n"
    "wide gives one value: its envelope is saved, but it has no plot. A picture\n"
    "without any curve pixel fails. A trace along the top row or one straight\n"
    "line in nearly every column (a frame?) is saved with a warning. The\n"
    "summary line goes to standard output, or to standard error when -o - or\n"
    "--plot - writes there. Exit code 1 also when a plot could not be drawn.\n";

}  // namespace

// The text says a range must lie "below" the number given here, so dRangeLimit has to be the first
// refused value, not the last accepted one. With 3082.547, for instance, the help would promise
// that 3082.546 still works. Only the two placeholders follow the code: other figures in the text,
// such as the default range of 60 or the plot size 571x293, are typed in and have to be edited by
// hand when the behaviour changes.
std::string TraceHelp(double dRangeLimit) {
  // The order of the terms is the order on screen. The first term is made a std::string because +
  // cannot join two plain char arrays; each further piece is then appended to that string. Nothing
  // is put between the pieces, so each must end in its own newline, as kHelp does, or the next
  // option would start on the same line.
  std::string help = std::string(kHelp) + kTimeHelp + kFormatHelp + kHelpEnd;
  // Holds help by reference, so each call edits the string that is returned, and it has to be
  // defined after that string.
  const auto fill = [&](const std::string& key, const std::string& value) {
    // Replaces only the first match, which is enough because each placeholder stands once in
    // kHelp, and kHelp comes first in the joined text. A second mention would stay in the output
    // as the bare word. The key must be present: for a missing one find gives npos, and replace
    // then throws std::out_of_range, so renaming a placeholder in the text means renaming it in
    // the call too. The value may be shorter or longer than the key, but the lines are not wrapped
    // again.
    help.replace(help.find(key), key.size(), value);
  };
  // kMaxJobs is also the cap that RunJobs clamps its thread count to, so the help follows when
  // that constant changes. At 256 the line reads "1 to 256 (default: one".
  fill("MAX_JOBS", std::to_string(kMaxJobs));
  // The order of the two fills does not matter: neither key contains the other, and the digits put
  // in for the first cannot form the second.
  fill("RANGE_LIMIT", Shortest(dRangeLimit));
  return help;
}

}  // namespace cli
