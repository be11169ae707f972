// The second pass of a trace that chose from the picture, on several threads
// when cores are idle: the coverage of bands of rows kept in a RowStore is
// worked out on the threads at once, and the runs gathered from it row by row
// in order, so that the runs are those of one thread alone. Threads that wait
// sleep.
#pragma once

#include <cstdint>

#include "core/TraceOptions.h"
#include "trace/Coverage.h"
#include "trace/RowStore.h"
#include "trace/Runs.h"

namespace trace {

// The runs of every column of region r (bFirstOnly false) from the rows of
// store, by a coverage that is Shareable.
ColumnRuns ScanBands(const RowStore& store, const Rect& r, Coverage& coverage, int nThreads);

// While it lives, one more trace runs in this process.
class RunningTrace {
public:
  RunningTrace();
  ~RunningTrace();
  RunningTrace(const RunningTrace&) = delete;
  RunningTrace& operator=(const RunningTrace&) = delete;

  // The threads a trace of nPixels may take: the cores shared among the
  // traces running, a few at most; 1 for small pictures.
  static int Threads(std::uint64_t nPixels);
};

}  // namespace trace
