// A small pool of threads working through numbered jobs 0 .. n-1, each job
// taken by whichever thread is free next.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace cli {

// The most threads a command runs at once (-j): more than the cores of any
// machine it meets, few enough that their stacks always fit.
inline constexpr int kMaxJobs = 256;

// Runs job(i) for every i in 0 .. nJobs-1 on nThreads threads (at least one,
// at most nJobs) and returns when all have finished. job must not throw.
inline void RunJobs(int nJobs, int nThreads, const std::function<void(int)>& job) {
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < nJobs;) job(i);
  };
  const int nExtra = std::max(1, std::min(nThreads, nJobs)) - 1;
  std::vector<std::jthread> threads;
  threads.reserve(static_cast<std::size_t>(nExtra));
  for (int t = 0; t < nExtra; ++t) threads.emplace_back(work);
  work();  // the calling thread is one of the workers
}

}  // namespace cli
