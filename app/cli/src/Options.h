// Command-line options: each command lists its options with what to do with
// them; everything that is not an option is an operand (a file name).
#pragma once

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// A command line that cannot be carried out; the message says why.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct Option {
  std::vector<std::string> names;  // "-o", "--outdir", ...
  bool bTakesValue;
  // Receives the option's value ("" for a switch); throws UsageError.
  std::function<void(const std::string&)> set;
};

// Applies the options in args and returns the operands in order. Values come
// as "--name VALUE", "--name=VALUE", "-x VALUE" or "-xVALUE"; "--" ends the
// options and "-" alone is an operand (standard input or output). Throws
// UsageError, for an unknown option with the nearest known one.
std::vector<std::string> ParseOptions(const std::vector<std::string>& args,
                                      const std::vector<Option>& options);

// The candidate a slip of the keyboard away from word (a letter left out,
// added, changed or two swapped), or "" when none is that near.
std::string Nearest(const std::string& word, const std::vector<std::string>& candidates);

// The single envelope file that info, dump and plot take; szCommand names the
// command in the message when there is none or more than one.
const std::string& OneEnvelopeFile(const std::vector<std::string>& files, const char* szCommand);

// A number typed with a point or the user's decimal separator; a finite double.
double ParseReal(const std::string& option, const std::string& text);
// A whole number iMin .. iMax written in decimal digits; the message of a
// text that is none names the range.
int ParseCount(const std::string& option, const std::string& text, int iMin = 0,
               int iMax = std::numeric_limits<int>::max());

}  // namespace cli
