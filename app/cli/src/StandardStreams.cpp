/*
 * Lets commands take "-" for standard input or output: input is copied in full so that it has a
 * path like a named file, and terminals are refused at either end.
 */
#include "StandardStreams.h"

#include <unistd.h>

#include "io/Output.h"

namespace cli {

namespace {

const char kStandardInput[] = "standard input";

}  // namespace

// m_copy is filled only for "-"; Named relies on that to tell the two cases apart.
EnvelopeInput::EnvelopeInput(const std::string& operand) : m_operand(operand) {
  if (operand != io::kStandardStream) return;
  if (::isatty(STDIN_FILENO) == 1)
    throw UsageError("- reads an envelope from standard input, which is a terminal: pipe one in");
  m_copy.emplace();
  m_copy->ReadAll(STDIN_FILENO, kStandardInput);
}

std::string EnvelopeInput::Named(std::string message) const {
  if (!m_copy) return message;
  const std::string& copy = m_copy->Path();
  // Loops because a message may hold the path more than once.
  for (std::size_t at; (at = message.find(copy)) != std::string::npos;)
    message.replace(at, copy.size(), kStandardInput);
  return message;
}

void RefuseTerminal(const std::string& out, const char* szWhat) {
  if (out == io::kStandardStream && ::isatty(STDOUT_FILENO) == 1)
    throw UsageError(std::string("-o - would write ") + szWhat +
                     " to a terminal: redirect standard output or name a file");
}

}  // namespace cli
