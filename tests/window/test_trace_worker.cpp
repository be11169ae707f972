// The trace worker: the newest request answered, older ones and dropped ones
// never, errors handed over to the asking thread.
#include <gtest/gtest.h>

#include <stdexcept>
#include <memory>
#include <vector>

#include <QSignalSpy>
#include <QTest>

#include "TraceWorker.h"
#include "core/Run.h"

namespace {

constexpr int kWaitMs = 60000;

// White, with a black row at y; large enough that a trace takes a while.
std::shared_ptr<const pic::TBitmap> Picture(int width, int height, int y) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xFFFFFF);
  for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = 0;
  auto bitmap = std::make_shared<pic::TBitmap>();
  bitmap->Assign(width, height, std::move(pixels));
  return bitmap;
}

std::vector<double> Values(const blk::Block& b) { return {b.Data(), b.Data() + b.GetSize()}; }

TEST(TraceWorker, OfRequestsMadeMeanwhileTheNewestIsAnswered) {
  window::TTraceWorker worker;
  const auto large = Picture(4000, 3000, 2000);
  const auto small = Picture(30, 20, 5);
  trace::TraceOptions top, bottom;
  bottom.edge = trace::Edge::kBottom;
  worker.Request(large, top);
  worker.Request(small, top);
  worker.Request(small, bottom);
  ASSERT_TRUE(worker.Wait(kWaitMs));
  EXPECT_FALSE(worker.Busy());
  const std::optional<window::TTraceWorker::Answer> answer = worker.Take();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->options.edge, trace::Edge::kBottom);
  EXPECT_EQ(Values(answer->traced.trace), Values(core::Trace(*small, bottom).trace));
  EXPECT_FALSE(worker.Take().has_value()) << "taken once";
}

TEST(TraceWorker, ADroppedRequestIsNeverAnswered) {
  window::TTraceWorker worker;
  const auto dropped = Picture(4000, 3000, 100);
  worker.Request(dropped, {});
  worker.Drop();
  EXPECT_FALSE(worker.Busy());
  EXPECT_TRUE(worker.Wait(0));
  EXPECT_FALSE(worker.Take().has_value());
  // The next request is answered with its own trace, whenever the dropped
  // one ends.
  const auto next = Picture(30, 20, 5);
  worker.Request(next, {});
  ASSERT_TRUE(worker.Wait(kWaitMs));
  const std::optional<window::TTraceWorker::Answer> answer = worker.Take();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(Values(answer->traced.trace), Values(core::Trace(*next, {}).trace));
}

TEST(TraceWorker, TheTracesErrorIsThrownWhereTheAnswerIsTaken) {
  window::TTraceWorker worker;
  trace::TraceOptions outside;
  outside.region = trace::Rect{20, 0, 20, 10};  // beyond a picture 30 wide
  worker.Request(Picture(30, 20, 5), outside);
  ASSERT_TRUE(worker.Wait(kWaitMs));
  EXPECT_THROW(worker.Take(), std::invalid_argument);
  // A new request goes on as usual.
  worker.Request(Picture(30, 20, 5), {});
  ASSERT_TRUE(worker.Wait(kWaitMs));
  EXPECT_EQ(worker.Take()->traced.trace.GetSize(), 30);
}

}  // namespace
