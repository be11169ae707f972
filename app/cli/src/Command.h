// The frame every command runs in: its options parsed, -h and --help
// answered with its help text, and whatever goes wrong reported on standard
// error as "imgenv NAME: message" with its exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Options.h"

namespace cli {

struct Command {
  const char* szName;  // "trace"
  std::string help;    // the whole of `imgenv NAME --help` but the exit codes
};

// Parses args with options (plus -h and --help), then runs body on the
// operands and returns its exit code. A UsageError gives kExitUsage, any
// other exception kExitFailure.
int RunCommand(const Command& command, const std::vector<std::string>& args,
               std::vector<Option> options,
               const std::function<int(const std::vector<std::string>&)>& body);

}  // namespace cli
