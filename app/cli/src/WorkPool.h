// A small pool of threads working through numbered jobs 0 .. n-1, each job
// taken by whichever thread is free next, and admitted only while the memory
// the running jobs need stays within a budget.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace cli {

// The most threads a command runs at once (-j): more than the cores of any
// machine it meets, few enough that their stacks always fit.
inline constexpr int kMaxJobs = 256;

// Memory shared by the jobs that run at once.
class MemoryBudget {
public:
  explicit MemoryBudget(std::uint64_t nBytes) : m_nBudget(nBytes) {}

  // Waits until nBytes fit beside what the running jobs hold. A job larger
  // than the whole budget runs alone rather than never.
  void Acquire(std::uint64_t nBytes) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [&] { return m_nInUse == 0 || m_nInUse + nBytes <= m_nBudget; });
    m_nInUse += nBytes;
  }
  void Release(std::uint64_t nBytes) {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_nInUse -= nBytes;
    }
    m_ready.notify_all();
  }

private:
  const std::uint64_t m_nBudget;
  std::uint64_t m_nInUse = 0;
  std::mutex m_mutex;
  std::condition_variable m_ready;
};

// Runs job(i) for every i in 0 .. nJobs-1 on up to nThreads threads (at least
// one, at most nJobs and kMaxJobs) and returns when all have finished.
// Each job first takes cost(i) bytes from budget. Threads the system refuses
// to start are done without: the jobs go to those that started, the calling
// thread always among them, after first() when given. job, cost and first
// must not throw.
inline void RunJobs(int nJobs, int nThreads, const std::function<void(int)>& job,
                    const std::function<std::uint64_t(int)>& cost, MemoryBudget& budget,
                    const std::function<void()>& first = {}) {
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < nJobs;) {
      const std::uint64_t nBytes = cost(i);
      budget.Acquire(nBytes);
      job(i);
      budget.Release(nBytes);
    }
  };
  const int nExtra = std::clamp(std::min(nThreads, nJobs), 1, kMaxJobs) - 1;
  std::vector<std::jthread> threads;
  threads.reserve(static_cast<std::size_t>(nExtra));
  for (int t = 0; t < nExtra; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // out of threads (a process limit, memory for stacks)
    }
  }
  if (first) first();
  work();  // the calling thread is one of the workers
}

}  // namespace cli
