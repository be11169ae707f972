// A picture file read in a worker thread, so that the window stays live and
// the load can be cancelled from its start: also while one decoder call (the
// header of a large compressed picture, or a whole picture in a format read in
// one piece) takes its time.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace window {

class TPictureLoad {
public:
  // Starts reading path.
  explicit TPictureLoad(std::string path);
  // Waits for the worker; a cancelled one stops at its next row.
  ~TPictureLoad();
  TPictureLoad(const TPictureLoad&) = delete;
  TPictureLoad& operator=(const TPictureLoad&) = delete;

  bool Done() const { return m_state->done.load(std::memory_order_acquire); }
  // Rows read so far, of Height() (0 while the header is read).
  int RowsDone() const { return m_state->rows.load(std::memory_order_relaxed); }
  int Height() const { return m_state->height.load(std::memory_order_relaxed); }
  // Asks the worker to stop; the result is then never read.
  void Cancel() { m_state->cancel.store(true, std::memory_order_relaxed); }

  // Once Done(): the picture, or the imgenv::Error (or bad_alloc) the read
  // threw, rethrown.
  int Width() const { return m_state->width; }
  std::vector<std::uint32_t> TakePixels();

private:
  struct State {
    std::string path;
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    std::atomic<int> rows{0};
    std::atomic<int> height{0};
    int width = 0;
    std::vector<std::uint32_t> pixels;
    std::exception_ptr error;
  };
  static void Read(State& s);

  std::shared_ptr<State> m_state;
  std::thread m_worker;
};

}  // namespace window
