#include "app/cli/TracePicture.h"

#include <new>

#include "app/Envelope.h"
#include "app/Trace.h"
#include "app/cli/EnvelopeFile.h"

namespace cli {

TraceOutcome TracePicture(const std::string& picture, const std::string& output,
                          const TraceSettings& s) {
  TraceOutcome outcome;
  try {
    Block trace;
    {
      platform::RowReader rows(picture);
      TraceCurve(trace, rows, s.dThreshold);
    }
    Block envelope;
    if (!ShapeEnvelope(envelope, trace, s.dRange, s.bDecibel)) {
      outcome.error = picture + ": the picture has no columns to trace";
      return outcome;
    }
    SaveReplacing(envelope, output);
    outcome.nValues = envelope.GetSize();
  } catch (const std::bad_alloc&) {
    outcome.error = picture + ": not enough memory";
  } catch (const blk::FloatingPointError& e) {
    outcome.error = picture + ": " + e.what();
  } catch (const std::exception& e) {
    outcome.error = e.what();  // picture and file errors name their file
  }
  return outcome;
}

}  // namespace cli
