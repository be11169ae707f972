// Contract checks of the block library.
//
// A failed contract is fatal: the message "Assertion failed: COND, file FILE, line N"
// goes to the installed report hook (standard error by default), then
// "Abnormal program termination" is written and the process ends with exit code 3.
// The file and line are the ones the library documents for each contract, so that a
// report reads the same whatever the layout of our own sources.
#pragma once

#include <stdexcept>
#include <string>

namespace blk {

// Receives the formatted message before the process ends. The window installs one
// that shows the message in a message box; it must not return into the failed code
// path by other means than returning normally.
using AssertReporter = void (*)(const std::string& message);

// Installs a reporter and returns the previous one; nullptr restores the default.
AssertReporter SetAssertReporter(AssertReporter reporter);

[[noreturn]] void AssertFail(const char* szCond, const char* szFile, int iLine);

// A floating-point fault that the platform would have trapped (a division of zero by
// zero, for instance). Raised instead of handing out a NaN as a result.
class FloatingPointError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace blk

// Library contracts: the condition text is reported as written.
#define BLOCK_ASSERT(cond, file, line) \
  ((cond) ? static_cast<void>(0) : ::blk::AssertFail(#cond, file, line))
// The same with a condition text of its own (used where the documented text
// differs from the C++ expression that checks it).
#define BLOCK_ASSERT_TEXT(cond, text, file, line) \
  ((cond) ? static_cast<void>(0) : ::blk::AssertFail(text, file, line))
