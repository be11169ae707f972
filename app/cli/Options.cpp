/*
 * Splits a command line into options and operands and converts option values to numbers. Each
 * argument is looked up in the caller's table, and the matching entry's callback stores the value
 * at once, so options take effect from left to right and a repeated one runs its callback again.
 * Nothing is kept between calls; errors leave as UsageError, after earlier callbacks may already
 * have run.
 */
#include "app/cli/Options.h"

#include <cmath>
#include <limits>

#include "app/Number.h"
#include "platform/Locale.h"

namespace cli {

namespace {

// The result points into the caller's vector, so it is valid only while that vector is unchanged.
const Option* Find(const std::vector<Option>& options, const std::string& name) {
  for (const Option& o : options)
    for (const std::string& n : o.names)
      if (n == name) return &o;
  return nullptr;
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
    // A lone "-" is too short to be an option and becomes an operand, as does an empty argument.
    if (arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    // Only long options are split, at the first equals sign: "--outdir=a=b" gives the name
    // "--outdir" and the value "a=b". "-o=x" stays whole and is looked up under that full name.
    const std::size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, eq);
    const Option* o = Find(options, name);
    if (!o) throw UsageError("unknown option " + name);
    if (!o->bTakesValue) {
      if (eq != std::string::npos) throw UsageError(name + " takes no value");
      o->set("");
    } else if (eq != std::string::npos) {
      o->set(arg.substr(eq + 1));
    } else if (i + 1 < args.size()) {
      // The next argument is consumed whatever it looks like, so "-o --help" sets the value
      // "--help". The increment keeps the loop from seeing it again.
      o->set(args[++i]);
    } else {
      throw UsageError(name + " needs a value");
    }
  }
  return operands;
}

const std::string& OneEnvelopeFile(const std::vector<std::string>& files, const char* szCommand) {
  if (files.empty())
    throw UsageError(std::string("no envelope file given; see imgenv ") + szCommand + " --help");
  if (files.size() > 1)
    throw UsageError("takes one envelope file, " + std::to_string(files.size()) + " given");
  return files[0];
}

double ParseReal(const std::string& option, const std::string& text) {
  // The user's separator is tried first and the point second, so with a decimal comma both "0,5"
  // and "0.5" can be read.
  auto d = ParseNumber(text, platform::DecimalSeparator());
  if (!d) d = ParseNumber(text, '.');
  if (!d) throw UsageError(option + ": \"" + text + "\" is not a number");
  if (!std::isfinite(*d)) throw UsageError(option + ": " + text + " is too large");
  return *d;
}

int ParseCount(const std::string& option, const std::string& text) {
  long long n = 0;
  // Ten characters are enough for 2147483647, and the largest ten-digit number, 9999999999, still
  // fits in n for the range check below.
  bool bOk = !text.empty() && text.size() <= 10;
  for (const char c : text) {
    if (c < '0' || c > '9') bOk = false;
    else n = n * 10 + (c - '0');
  }
  if (!bOk || n > std::numeric_limits<int>::max())
    throw UsageError(option + ": \"" + text + "\" is not a whole number from 0 to " +
                     std::to_string(std::numeric_limits<int>::max()));
  return static_cast<int>(n);
}

}  // namespace cli
