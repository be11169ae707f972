// The picture reader's contracts: a failed one is a fault of ours, fatal.
// "Assertion failed: COND, file FILE, line N" goes to standard error, then the
// process ends with exit code 3, as the block library's contracts do.
#pragma once

namespace pic {

[[noreturn]] void ContractFailed(const char* szCond, const char* szFile, int iLine);

}  // namespace pic

#define PICTURE_ASSERT(cond) \
  ((cond) ? static_cast<void>(0) : ::pic::ContractFailed(#cond, __FILE__, __LINE__))
