// Bands of rows on several threads, the runs gathered in order.
#include "trace/BandScan.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace trace {

namespace {

std::atomic<int> g_nRunning{0};

// Pictures smaller than this take one thread: starting more costs more.
constexpr std::uint64_t kThreadedPixels = std::uint64_t{4} << 20;
constexpr int kMaxThreads = 8;
// Rows each thread takes at a time.
constexpr int kBand = 16;

// Threads that run one task together, each its part, while the thread that
// started it does something else; then they sleep.
class Crew {
public:
  explicit Crew(int nThreads) {
    for (int t = 0; t < nThreads; ++t) {
      try {
        m_threads.emplace_back([this, t] { Serve(t); });
      } catch (const std::system_error&) {
        break;  // the task is shared among those that started
      }
    }
  }
  ~Crew() {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_bStop = true;
    }
    m_start.notify_all();
  }
  int Size() const { return static_cast<int>(m_threads.size()); }

  // task(t) for every t below Size(), on the crew's threads.
  void Start(std::function<void(int)> task) {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_task = std::move(task);
      m_nBusy = Size();
      ++m_generation;
    }
    m_start.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return m_nBusy == 0; });
  }

private:
  void Serve(int t) {
    unsigned seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_start.wait(lock, [&] { return m_bStop || m_generation != seen; });
        if (m_bStop) return;
        seen = m_generation;
      }
      m_task(t);  // not changed before every thread is done with it
      {
        const std::lock_guard<std::mutex> lock(m_mutex);
        --m_nBusy;
      }
      m_done.notify_one();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_start, m_done;
  std::function<void(int)> m_task;
  unsigned m_generation = 0;
  int m_nBusy = 0;
  bool m_bStop = false;
  std::vector<std::jthread> m_threads;  // last: joined before the rest goes
};

}  // namespace

RunningTrace::RunningTrace() { ++g_nRunning; }
RunningTrace::~RunningTrace() { --g_nRunning; }

int RunningTrace::Threads(std::uint64_t nPixels) {
  if (nPixels < kThreadedPixels) return 1;
  const int nCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::clamp(nCores / std::max(1, g_nRunning.load()), 1, kMaxThreads);
}

ColumnRuns ScanBands(const RowStore& store, const Rect& r, Coverage& coverage, int nThreads) {
  assert(coverage.Shareable());
  ColumnRuns runs(r.width, false);
  // The crew works out the coverage of the next rows while this thread
  // gathers the runs of the rows before.
  Crew crew(nThreads - 1);
  const int nWorkers = std::max(1, crew.Size());
  const std::size_t width = static_cast<std::size_t>(r.width);
  const std::size_t nQuiet = width / ColumnRuns::kSegment + 1;
  const int nRows = kBand * nWorkers;
  struct Rows {
    std::vector<float> cover;
    std::vector<std::uint8_t> quiet;
    int y0 = 0, n = 0;
  };
  Rows rows[2];
  for (Rows& b : rows) {
    b.cover.resize(static_cast<std::size_t>(nRows) * width);
    b.quiet.resize(static_cast<std::size_t>(nRows) * nQuiet);
  }
  std::vector<std::vector<std::uint32_t>> pixels(static_cast<std::size_t>(nWorkers),
                                                 std::vector<std::uint32_t>(static_cast<std::size_t>(store.Width())));
  auto part = [&](Rows& b, int t) {
    std::uint32_t* row = pixels[static_cast<std::size_t>(t)].data();
    for (int i = t * kBand; i < std::min(b.n, (t + 1) * kBand); ++i) {
      store.Row(b.y0 + i, row);
      coverage.Row(row + r.x, b.y0 + i, r.x, r.width, b.cover.data() + static_cast<std::size_t>(i) * width,
                   b.quiet.data() + static_cast<std::size_t>(i) * nQuiet);
    }
  };
  auto start = [&](Rows& b, int y0) {
    b.y0 = y0;
    b.n = std::min(nRows, r.y + r.height - y0);
    if (crew.Size() > 0) {
      crew.Start([&part, &b](int t) { part(b, t); });
    } else {
      for (int t = 0; t < nWorkers; ++t) part(b, t);
    }
  };
  int k = 0;
  start(rows[0], r.y);
  for (;;) {
    crew.Wait();
    const Rows& ready = rows[k];
    const int next = ready.y0 + ready.n;
    if (next < r.y + r.height) start(rows[1 - k], next);
    for (int i = 0; i < ready.n; ++i)
      runs.Add(ready.cover.data() + static_cast<std::size_t>(i) * width,
               ready.quiet.data() + static_cast<std::size_t>(i) * nQuiet, ready.y0 + i);
    if (next >= r.y + r.height) break;
    k = 1 - k;
  }
  runs.Finish();
  return runs;
}

}  // namespace trace
