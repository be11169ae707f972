// The command line: imgenv COMMAND [ARGS...] does the tool's whole job
// without a window.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Runs the command line argv[1..]; returns the exit code: 0 when everything
// succeeded, 1 when anything failed.
int Run(int argc, char** argv);

// True for the name of a command ("trace", "info", ...).
bool IsCommand(const std::string& name);

// Prints the overview of all commands on standard output.
void PrintUsage();

// The commands; args are the arguments after the command's name.
int Trace(const std::vector<std::string>& args);
int Info(const std::vector<std::string>& args);
int Dump(const std::vector<std::string>& args);
int Plot(const std::vector<std::string>& args);
int Export(const std::vector<std::string>& args);
int Render(const std::vector<std::string>& args);

// "imgenv COMMAND: message" on standard error.
void ReportError(const std::string& command, const std::string& message);

}  // namespace cli
