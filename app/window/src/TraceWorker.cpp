/*
 * A request goes to the one worker thread through m_pending and its result comes back through
 * m_answer or m_error, all guarded by m_mutex. Request and Drop each raise m_requested, and a
 * result is kept only if its job's id still equals that number, which lets Run trace without
 * holding the lock. Done follows a superseded trace too, so its receiver has to ask Take whether
 * there is an answer.
 */
#include "TraceWorker.h"

#include <chrono>
#include <utility>

#include "core/Run.h"

namespace window {

TTraceWorker::TTraceWorker() : m_thread([this] { Run(); }) {}

TTraceWorker::~TTraceWorker() {
  {
    const std::lock_guard lock(m_mutex);
    m_bStop = true;
    m_pending.reset();
  }
  m_changed.notify_all();
  m_thread.join();
}

void TTraceWorker::Request(std::shared_ptr<const pic::TBitmap> bitmap,
                           const trace::TraceOptions& options) {
  {
    const std::lock_guard lock(m_mutex);
    m_pending = Job{std::move(bitmap), options, ++m_requested};
    m_answer.reset();
    m_error = nullptr;
  }
  m_changed.notify_all();
}

void TTraceWorker::Drop() {
  const std::lock_guard lock(m_mutex);
  m_pending.reset();
  // Takes an id of its own and marks it answered: with request 3 running, both counts become 4, so
  // Busy is false at once and the result of 3 fails the id test in Run.
  m_answered = ++m_requested;
  m_answer.reset();
  m_error = nullptr;
}

bool TTraceWorker::Wait(int ms) {
  std::unique_lock lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                            [this] { return m_answered == m_requested; });
}

bool TTraceWorker::Busy() const {
  const std::lock_guard lock(m_mutex);
  return m_answered != m_requested;
}

std::optional<TTraceWorker::Answer> TTraceWorker::Take() {
  const std::lock_guard lock(m_mutex);
  if (std::exception_ptr error = std::exchange(m_error, nullptr)) std::rethrow_exception(error);
  return std::exchange(m_answer, std::nullopt);
}

void TTraceWorker::Run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_bStop || m_pending; });
    if (m_bStop) return;
    Job job = std::move(*m_pending);
    m_pending.reset();
    lock.unlock();
    std::optional<Answer> answer;
    std::exception_ptr error;
    try {
      answer = Answer{job.options, core::Trace(*job.bitmap, job.options)};
    } catch (...) {
      error = std::current_exception();
    }
    job.bitmap.reset();  // a replaced picture goes now
    lock.lock();
    if (job.id == m_requested) {
      m_answer = std::move(answer);
      m_error = error;
      m_answered = job.id;
    }
    m_changed.notify_all();
    // Unlocked before the signal, because a directly connected slot may call Take or Busy, which
    // lock the same non-recursive mutex.
    lock.unlock();
    emit Done();
    lock.lock();
  }
}

}  // namespace window
