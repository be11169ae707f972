#include "TracePicture.h"

#include <new>
#include <stdexcept>

#include "Failure.h"
#include "TraceCurve.h"
#include "block/Assert.h"

namespace pyimgenv {

namespace {

// The failures of `imgenv trace` on one picture, worded as it words them.
template <class Input>
Envelope Traced(Input& input, const std::string& path, const std::string& shown, const TraceSettings& s) {
  try {
    core::Result result = s.curve ? RunCurve(input, s.request, *s.curve) : core::Run(input, s.request);
    const trace::TraceResult& traced = result.traced;
    if (traced.region.width == 0)
      throw Failure(FailureType::kPicture, shown + ": the picture has no columns to trace");
    if (traced.bNothing)
      throw Failure(FailureType::kPicture, shown + ": " + core::WhyNothing(traced, s.request.options));
    Envelope envelope{std::move(result.envelope), {}};
    for (const std::string& w : traced.warnings) envelope.warnings.push_back(shown + ": " + w);
    exports::ApplyTime(envelope.block, s.time);
    return envelope;
  } catch (const imgenv::Error& e) {
    // The file read is the picture as the user knows it; an error of values names none.
    throw Failure(FailureType::kPicture, e.Message(path, shown));
  } catch (const std::invalid_argument& e) {
    throw Failure(FailureType::kPicture, shown + ": " + e.what());  // a region that does not fit
  } catch (const std::bad_alloc&) {
    throw Failure(FailureType::kMemory, shown + ": not enough memory");
  } catch (const blk::FloatingPointError& e) {
    throw Failure(FailureType::kPicture, shown + ": " + e.what());
  }
}

}  // namespace

Envelope TraceFile(const std::string& path, const std::string& shown, const TraceSettings& s) {
  return Traced(path, path, shown, s);
}

Envelope TraceRows(trace::PictureRows& rows, const std::string& shown, const TraceSettings& s) {
  return Traced(rows, std::string(), shown, s);
}

}  // namespace pyimgenv
