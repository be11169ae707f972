// Command-line options: each command lists its options with what to do with
// them; everything that is not an option is an operand (a file name).
#pragma once

#include <functional>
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
// as "--name VALUE" or "--name=VALUE"; "--" ends the options. Throws UsageError.
std::vector<std::string> ParseOptions(const std::vector<std::string>& args,
                                      const std::vector<Option>& options);

// The single envelope file that info, dump and plot take; szCommand names the
// command in the message when there is none or more than one.
const std::string& OneEnvelopeFile(const std::vector<std::string>& files, const char* szCommand);

// A number typed with a point or the user's decimal separator; a finite double.
double ParseReal(const std::string& option, const std::string& text);
// A whole number 0 .. 2^31 - 1 written in decimal digits.
int ParseCount(const std::string& option, const std::string& text);

}  // namespace cli
