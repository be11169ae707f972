/*
 * Traces a list of picture files on a pool of threads and returns one Outcome per path, in the
 * order given. Each job writes only the slot of its own index, and a Failure or standard exception
 * becomes that slot's value. The pool is given each picture's footprint together with one memory
 * budget for the whole run.
 */
#include "Batch.h"

#include <exception>
#include <thread>

#include "MemoryLimit.h"
#include "TracePicture.h"
#include "WorkPool.h"
#include "picture/Picture.h"

namespace pyimgenv {

namespace {

// The memory tracing the picture needs, as the command line counts it: its
// reading's, and a few doubles per column.
std::uint64_t Footprint(const std::string& path) {
  const std::optional<pic::PictureFootprint> f = pic::PeekPicture(path);
  // A picture 1000 columns wide adds 32000 bytes to nBytes.
  return f ? f->nBytes + 32 * static_cast<std::uint64_t>(f->iWidth) : 0;
}

}  // namespace

std::vector<Outcome> TraceMany(const std::vector<std::string>& paths, const TraceSettings& s,
                               const PoolSettings& pool) {
  std::vector<Outcome> outcomes(paths.size());
  const int nThreads = pool.nJobs > 0 ? pool.nJobs : static_cast<int>(std::thread::hardware_concurrency());
  cli::MemoryBudget budget(pool.nMemory > 0 ? pool.nMemory : cli::DefaultMemoryBudget());
  cli::RunJobs(
      static_cast<int>(paths.size()), nThreads,
      [&](int i) {
        const std::string& path = paths[static_cast<std::size_t>(i)];
        Outcome& outcome = outcomes[static_cast<std::size_t>(i)];
        try {
          outcome.envelope = TraceFile(path, path, s);
        } catch (const Failure& f) {
          // Must come before the handler for std::exception, a base of Failure, or every failure
          // would turn into kError.
          outcome.failure = f;
        } catch (const std::exception& e) {
          outcome.failure = Failure(FailureType::kError, path + ": " + e.what());
        }
      },
      [&](int i) { return Footprint(paths[static_cast<std::size_t>(i)]); }, budget);
  return outcomes;
}

}  // namespace pyimgenv
