// Rows handed over in chunks through a ring of a few: each side sleeps
// while it waits for the other.
#include "sheet/ReadAhead.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace sheet {

namespace {

constexpr int kChunk = 16;  // rows handed over at a time
constexpr int kSlots = 4;   // chunks in the ring

class Ring {
public:
  Ring(int width, int height)
      : m_width(static_cast<std::size_t>(width)), m_height(height), m_nChunks((height + kChunk - 1) / kChunk),
        m_rows(static_cast<std::size_t>(kSlots * kChunk) * m_width) {}

  // Decodes every chunk into the ring as room comes free: the chunk before
  // the one being taken is left alone too, its last row the row before.
  void Produce(const std::function<void(std::uint32_t*)>& produce) {
    for (int c = 0; c < m_nChunks; ++c) {
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_free.wait(lock, [&] { return m_bStop || c < m_consumed + kSlots - 1; });
        if (m_bStop) return;
      }
      for (int y = c * kChunk; y < std::min(m_height, (c + 1) * kChunk); ++y) produce(Row(y));
      {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_produced = c + 1;
      }
      m_ready.notify_one();
    }
  }

  // Takes every chunk as it is decoded.
  void Consume(const std::function<void(const std::uint32_t*)>& consume) {
    for (int c = 0; c < m_nChunks; ++c) {
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [&] { return m_bStop || c < m_produced; });
        if (m_bStop) return;
      }
      for (int y = c * kChunk; y < std::min(m_height, (c + 1) * kChunk); ++y) consume(Row(y));
      {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_consumed = c + 1;
      }
      m_free.notify_one();
    }
  }

  // Ends both sides on the first failure, kept to be thrown again.
  void Fail(std::exception_ptr failure) {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_failure) m_failure = failure;
      m_bStop = true;
    }
    m_ready.notify_one();
    m_free.notify_one();
  }
  std::exception_ptr Failure() const { return m_failure; }

private:
  std::uint32_t* Row(int y) { return m_rows.data() + static_cast<std::size_t>(y % (kSlots * kChunk)) * m_width; }

  std::size_t m_width;
  int m_height;
  int m_nChunks;
  std::vector<std::uint32_t> m_rows;
  std::mutex m_mutex;
  std::condition_variable m_ready, m_free;
  int m_produced = 0, m_consumed = 0;  // chunks
  bool m_bStop = false;
  std::exception_ptr m_failure;
};

void OneByOne(int width, int height, const std::function<void(std::uint32_t*)>& produce,
              const std::function<void(const std::uint32_t*)>& consume) {
  std::vector<std::uint32_t> rows[2] = {std::vector<std::uint32_t>(static_cast<std::size_t>(width)),
                                        std::vector<std::uint32_t>(static_cast<std::size_t>(width))};
  for (int y = 0; y < height; ++y) {
    produce(rows[y % 2].data());
    consume(rows[y % 2].data());
  }
}

}  // namespace

void ReadAhead(int width, int height, const std::function<void(std::uint32_t*)>& produce,
               const std::function<void(const std::uint32_t*)>& consume) {
  Ring ring(width, height);
  {
    std::jthread taker;
    try {
      taker = std::jthread([&] {
        try {
          ring.Consume(consume);
        } catch (...) {
          ring.Fail(std::current_exception());
        }
      });
    } catch (const std::system_error&) {
      return OneByOne(width, height, produce, consume);
    }
    try {
      ring.Produce(produce);
    } catch (...) {
      ring.Fail(std::current_exception());
    }
  }
  if (ring.Failure()) std::rethrow_exception(ring.Failure());
}

}  // namespace sheet
