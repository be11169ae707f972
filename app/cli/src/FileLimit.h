// How many pictures may be traced at once within the process's limit on open
// files, as the memory budget bounds them by memory.
#pragma once

namespace cli {

// The files one job holds open at once: its picture, the temporary files of
// its envelope and its plot, and one for the libraries that decode it.
inline constexpr int kFilesPerJob = 4;

// The jobs that fit beside the files open now within RLIMIT_NOFILE, keeping
// a few for the process itself; at least 1.
int MostJobsWithinOpenFiles();

}  // namespace cli
