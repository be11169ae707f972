/*
 * Reports a failed contract and ends the process through _Exit, without running destructors or
 * exit handlers.
 */
#include "Contract.h"

#include <cstdio>
#include <cstdlib>

namespace pic {

void ContractFailed(const char* szCond, const char* szFile, int iLine) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\nAbnormal program termination\n",
               szCond, szFile, iLine);
  // _Exit need not flush streams.
  std::fflush(stderr);
  std::_Exit(3);
}

}  // namespace pic
