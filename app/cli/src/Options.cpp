/*
 * Turns a command line into calls of the options' setters and a list of operands, and reads the
 * numbers that setters are given. ParseOptions walks the arguments once and calls each setter as
 * it meets the option, so those before a faulty argument have already run when UsageError is
 * thrown. An unknown name is compared with all known names by edit distance to suggest a likely
 * one.
 */
#include "Options.h"

#include <algorithm>
#include <cmath>

#include "core/Number.h"
#include "raster/Locale.h"

namespace cli {

namespace {

const Option* Find(const std::vector<Option>& options, const std::string& name) {
  for (const Option& o : options)
    for (const std::string& n : o.names)
      if (n == name) return &o;
  return nullptr;
}

// Edits from a to b: letters left out, added or changed, and neighbours
// swapped, each one edit.
std::size_t Distance(const std::string& a, const std::string& b) {
  // d[i][j] is the number of edits from the first i letters of a to the first j of b. Row and
  // column 0 stand for the empty word, reached by leaving out or adding every letter.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                          d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // A swap costs one edit on top of the words without both letters: "ab" to "ba" is d[0][0] +
      // 1 = 1, where two changes would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

[[noreturn]] void Unknown(const std::string& name, const std::vector<Option>& options) {
  std::vector<std::string> names;
  for (const Option& o : options) names.insert(names.end(), o.names.begin(), o.names.end());
  const std::string near = Nearest(name, names);
  throw UsageError("unknown option " + name + (near.empty() ? "" : "; did you mean " + near + "?"));
}

}  // namespace

std::vector<std::string> ParseOptions(const std::vector<std::string>& args,
                                      const std::vector<Option>& options) {
  std::vector<std::string> operands;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      operands.insert(operands.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    // An empty argument and "-" alone end up here as operands.
    if (arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    const bool bLong = arg.rfind("--", 0) == 0;
    // Only long options are split at "=". For the others valueAt stays npos, which below means
    // that no value is attached.
    std::size_t valueAt = bLong ? arg.find('=') : std::string::npos;
    std::string name = arg.substr(0, valueAt);
    const Option* o = Find(options, name);
    if (!o && !bLong && arg.size() > 2) {  // "-j4": a short option and its value
      const Option* shortOption = Find(options, arg.substr(0, 2));
      if (shortOption && shortOption->bTakesValue) {
        o = shortOption;
        name = arg.substr(0, 2);
        // The index just before the value, as "=" is for a long option: for "-j4" the value starts
        // at 2 and is "4".
        valueAt = 1;
      }
    }
    if (!o) Unknown(name, options);
    if (!o->bTakesValue) {
      if (valueAt != std::string::npos) throw UsageError(name + " takes no value");
      o->set("");
    } else if (valueAt != std::string::npos) {
      o->set(arg.substr(valueAt + 1));
    } else if (i + 1 < args.size()) {
      // Takes the next argument whatever it looks like, so "--sustain --json" passes "--json" as
      // the value; the increment keeps it from being read again as an option.
      o->set(args[++i]);
    } else {
      throw UsageError(name + " needs a value");
    }
  }
  return operands;
}

std::string Nearest(const std::string& word, const std::vector<std::string>& candidates) {
  // Two letters of a short option are too few to guess from.
  if (word.size() <= 2) return {};
  // The dashes count as letters: "--jsn" has five and may be one edit off, which finds "--json";
  // longer words may be two off.
  const std::size_t nAllowed = word.size() <= 5 ? 1 : 2;
  std::string best;
  // Starts one above the allowance, so the strict comparison below admits only near enough
  // candidates, and the first of equally near ones stays.
  std::size_t nBest = nAllowed + 1;
  for (const std::string& c : candidates)
    if (const std::size_t n = Distance(word, c); n < nBest) {
      best = c;
      nBest = n;
    }
  return best;
}

// Returns a reference into files, which must therefore outlive its use.
const std::string& OneEnvelopeFile(const std::vector<std::string>& files, const char* szCommand) {
  if (files.empty())
    throw UsageError(std::string("no envelope file given; see imgenv ") + szCommand + " --help");
  if (files.size() > 1)
    throw UsageError("takes one envelope file, " + std::to_string(files.size()) + " given");
  return files[0];
}

double ParseReal(const std::string& option, const std::string& text) {
  // The user's separator is tried first, and the point only when that reading fails.
  auto d = ParseNumber(text, raster::DecimalSeparator());
  if (!d) d = ParseNumber(text, '.');
  if (!d) throw UsageError(option + ": \"" + text + "\" is not a number");
  if (!std::isfinite(*d)) throw UsageError(option + ": " + text + " is too large");
  return *d;
}

int ParseCount(const std::string& option, const std::string& text, int iMin, int iMax) {
  long long n = 0;
  bool bOk = !text.empty() && text.size() <= 10;
  for (const char c : text) {
    if (c < '0' || c > '9') bOk = false;
    else n = n * 10 + (c - '0');
  }
  // Ten digits can still exceed an int: 2147483648 is refused here by iMax, before the cast.
  if (!bOk || n < iMin || n > iMax)
    throw UsageError(option + ": \"" + text + "\" is not a whole number from " +
                     std::to_string(iMin) + " to " + std::to_string(iMax));
  return static_cast<int>(n);
}

}  // namespace cli
