// Bands of rows on threads that start for them and end with them: nothing
// waits for work.
#include "curves/Bands.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "trace/BandScan.h"

namespace curves {

int BandThreads(std::uint64_t nPixels) { return trace::RunningTrace::Threads(nPixels); }

void InBands(int n, int unit, int nThreads, const std::function<void(int, int)>& work) {
  assert(n >= 0 && unit > 0 && nThreads > 0);
  // With n = 10, unit = 4 and nThreads = 2 there are 3 units in 2 bands, rows 0 to 3 and 4 to 9; n
  // = 0 still calls work(0, 0) once.
  const int nUnits = (n + unit - 1) / unit, nBands = std::max(1, std::min(nThreads, nUnits));
  std::mutex mutex;
  std::exception_ptr failure;
  // Catches everything, since an exception leaving a thread's function would end the program.
  auto band = [&](int k) {
    try {
      work(std::min(n, nUnits * k / nBands * unit), std::min(n, nUnits * (k + 1) / nBands * unit));
    } catch (...) {
      const std::lock_guard<std::mutex> lock(mutex);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<int> left;
  {
    // The end of this scope joins the threads, so failure is read below without the lock.
    std::vector<std::jthread> threads;
    for (int k = 1; k < nBands; ++k) {
      try {
        threads.emplace_back(band, k);
      } catch (const std::system_error&) {
        left.push_back(k);
      }
    }
    band(0);
  }
  for (int k : left) band(k);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace curves
