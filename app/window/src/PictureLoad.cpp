/*
 * Reads a picture row by row in a worker thread and hands its pixels over at the end. The worker
 * and the owner share one State: atomics carry progress and cancellation, while width, pixels and
 * error are plain and may be read only after Done().
 */
#include "PictureLoad.h"

#include <algorithm>
#include <new>
#include <utility>

#include "picture/Picture.h"

namespace window {

TPictureLoad::TPictureLoad(std::string path) : m_state(std::make_shared<State>()) {
  m_state->path = std::move(path);
  m_worker = std::thread([state = m_state] {
    try {
      Read(*state);
    } catch (...) {
      state->error = std::current_exception();
    }
    // Last write of the worker: the release pairs with the acquire in Done() and makes the plain
    // fields written before it visible. It is also set after a failure or a cancelled read.
    state->done.store(true, std::memory_order_release);
  });
}

TPictureLoad::~TPictureLoad() {
  Cancel();
  m_worker.join();
}

void TPictureLoad::Read(State& s) {
  pic::RowReader rows(s.path);
  // The reader refuses pictures beyond pic::kMaxPicturePixels, so the
  // size fits in memory arithmetic; the memory itself may still be missing.
  const auto width = static_cast<std::size_t>(rows.Width());
  const auto height = static_cast<std::size_t>(rows.Height());
  try {
    s.pixels.resize(width * height);
  } catch (const std::bad_alloc&) {
    throw imgenv::Error(imgenv::ErrorKind::kUnusable, s.path,
                        "is too large to load: no memory for " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels");
  }
  s.width = rows.Width();
  s.height.store(rows.Height(), std::memory_order_relaxed);
  for (std::size_t y = 0; y < height; ++y) {
    if (s.cancel.load(std::memory_order_relaxed)) return;
    const std::uint32_t* row = rows.NextRow();
    std::copy(row, row + width, s.pixels.begin() + static_cast<std::ptrdiff_t>(y * width));
    s.rows.store(static_cast<int>(y + 1), std::memory_order_relaxed);
  }
}

// Moves the pixels out, so a second call returns an empty vector.
std::vector<std::uint32_t> TPictureLoad::TakePixels() {
  if (m_state->error) std::rethrow_exception(m_state->error);
  return std::move(m_state->pixels);
}

}  // namespace window
