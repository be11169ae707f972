/*
 * Gives commands a common frame: it adds the help option, parses the arguments, runs the body with
 * the operands and turns exceptions into a message and an exit code. A body can therefore throw
 * freely and needs to return a code only when it finishes.
 */
#include "Command.h"

#include <cstdio>
#include <new>

#include "cli/Cli.h"
#include "io/StandardOutput.h"

namespace cli {

int RunCommand(const Command& command, const std::vector<std::string>& args,
               std::vector<Option> options,
               const std::function<int(const std::vector<std::string>&)>& body) {
  bool bHelp = false;
  // options is a copy, so adding to it leaves the caller's list alone.
  options.push_back({{"-h", "--help"}, false, [&](const std::string&) { bHelp = true; }});
  try {
    const std::vector<std::string> operands = ParseOptions(args, options);
    // Help returns before the body, so it works without the operands the body would demand.
    if (bHelp) {
      std::fputs(command.help.c_str(), stdout);
      std::fputs("\n", stdout);
      std::fputs(kExitCodesHelp, stdout);
      return kExitSuccess;
    }
    return body(operands);
  } catch (const io::OutputClosed&) {
    // Must precede the std::exception handler if this is to end silently.
    return kExitFailure;  // the reader has gone: nothing to tell
  } catch (const UsageError& e) {
    ReportError(command.szName, e.what());
    return kExitUsage;
  } catch (const std::bad_alloc&) {
    ReportError(command.szName, "not enough memory");
    return kExitFailure;
  } catch (const std::exception& e) {
    ReportError(command.szName, e.what());
    return kExitFailure;
  }
}

}  // namespace cli
