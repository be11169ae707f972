// The trace of a picture on a thread of its own, so that the window stays
// live while a large picture is traced again. One trace runs at a time; a
// request made meanwhile waits, and a newer one takes its place: the newest
// request wins, and the answer to an older one is dropped.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <QObject>

#include "core/TraceOptions.h"
#include "picture/Picture.h"

namespace window {

class TTraceWorker : public QObject {
  Q_OBJECT

public:
  TTraceWorker();
  // Waits for the trace under way.
  ~TTraceWorker() override;

  // Asks for bitmap traced with options (the trace core::Trace makes).
  void Request(std::shared_ptr<const pic::TBitmap> bitmap, const trace::TraceOptions& options);
  // Drops every request made so far.
  void Drop();
  // Waits up to ms for the answer to the newest request; true once it is
  // there (or was taken).
  bool Wait(int ms);
  // The newest request is not answered yet.
  bool Busy() const;

  struct Answer {
    trace::TraceOptions options;  // as asked
    trace::TraceResult traced;
  };
  // The answer to the newest request, once, if it is there; rethrows the
  // error that the trace threw.
  std::optional<Answer> Take();

signals:
  // A trace ended (on the worker's thread; queued to the receiver's).
  void Done();

private:
  struct Job {
    std::shared_ptr<const pic::TBitmap> bitmap;
    trace::TraceOptions options;
    std::uint64_t id = 0;
  };
  void Run();

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::optional<Job> m_pending;
  std::uint64_t m_requested = 0;  // the id of the newest request
  std::uint64_t m_answered = 0;   // the id of the newest answer
  std::optional<Answer> m_answer;
  std::exception_ptr m_error;
  bool m_bStop = false;
  std::thread m_thread;
};

}  // namespace window
