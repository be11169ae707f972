/*
 * Formats a failed condition into one line, hands it to a replaceable reporter shared by the whole
 * process, then ends the process with status 3 if the reporter returns.
 */
#include "block/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace blk {
namespace {

void ReportToStderr(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
}

AssertReporter g_reporter = &ReportToStderr;

}  // namespace

AssertReporter SetAssertReporter(AssertReporter reporter) {
  AssertReporter previous = g_reporter;
  // Null brings back the stderr reporter, so g_reporter can be called without a test.
  g_reporter = reporter ? reporter : &ReportToStderr;
  return previous;
}

void AssertFail(const char* szCond, const char* szFile, int iLine) {
  g_reporter(std::string("Assertion failed: ") + szCond + ", file " + szFile + ", line " +
             std::to_string(iLine));
  std::fputs("Abnormal program termination\n", stderr);
  std::fflush(stderr);
  // _Exit runs no atexit handlers and no static destructors.
  std::_Exit(3);
}

}  // namespace blk
