// The progress rule of the long operations (Convolve, BandFilter::FilterBlock).
#pragma once

#include <cstdlib>

#include "block/Block.h"

namespace blk {

// Hands elements 0 .. n - 1 to run(iBegin, iEnd) in runs. Without a callback
// that is one run of all n. With one, the callback is asked before elements
// 0, iStep, 2 iStep, ..., where iStep is n / nProgressCalls (1 when
// nProgressCalls is 0 or the quotient is 0), and false stops the operation
// before the next run.
template <class Run>
void RunInProgressSteps(int n, ProgressCallback fnProgress, void* pProgressArg,
                        int nProgressCalls, Run run) {
  // A negative quotient asks at the same elements as its magnitude.
  int iStep = (nProgressCalls != 0) ? std::abs(n / nProgressCalls) : 1;
  if (iStep == 0) iStep = 1;
  for (int i = 0; i < n;) {
    int iEnd = n;
    if (fnProgress) {
      if (!fnProgress(pProgressArg)) return;
      iEnd = (iStep < n - i) ? i + iStep : n;
    }
    run(i, iEnd);
    i = iEnd;
  }
}

}  // namespace blk
