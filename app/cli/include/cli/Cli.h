// The command line: imgenv COMMAND [ARGS...] does the tool's whole job
// without a window.
#pragma once

#include <string>
#include <vector>

namespace cli {

// The exit codes of every command.
inline constexpr int kExitSuccess = 0;  // everything was done
inline constexpr int kExitFailure = 1;  // some picture or file failed
inline constexpr int kExitUsage = 2;    // the command line itself is wrong

// The lines of every --help that explain them.
inline constexpr char kExitCodesHelp[] =
    "Exit codes: 0 success, 1 when some picture or file failed, 2 for a usage\n"
    "error (an unknown option, a bad value, a missing argument).\n";

// Runs the command line argv[1..]; returns the exit code.
int Run(int argc, char** argv);

// True for the name of a command ("trace", "info", ...).
bool IsCommand(const std::string& name);

// Prints the overview of all commands on standard output.
void PrintUsage();

// The commands; args are the arguments after the command's name.
int Trace(const std::vector<std::string>& args);
int Curves(const std::vector<std::string>& args);
int Info(const std::vector<std::string>& args);
int Dump(const std::vector<std::string>& args);
int Plot(const std::vector<std::string>& args);
int Export(const std::vector<std::string>& args);
int Render(const std::vector<std::string>& args);
int Fit(const std::vector<std::string>& args);

// "imgenv COMMAND: message" on standard error.
void ReportError(const std::string& command, const std::string& message);

}  // namespace cli
