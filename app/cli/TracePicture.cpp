#include "app/cli/TracePicture.h"

#include <new>
#include <optional>

#include "app/Envelope.h"
#include "app/Trace.h"
#include "app/cli/EnvelopeFile.h"
#include "app/cli/PlotFile.h"

namespace cli {

namespace {

// Commits the plot once its envelope has replaced the old one: a failure
// now says that the two no longer belong together.
void CommitAfter(Output& plotFile, const std::string& envelope) {
  try {
    plotFile.Commit();
  } catch (const FileError& e) {
    throw FileError(std::string(e.what()) + "; the envelope " + envelope +
                    " was saved without it");
  }
}

}  // namespace

TraceOutcome TracePicture(const std::string& picture, const std::string& output,
                          const std::string& plot, const TraceSettings& s) {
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
    Output envelopeFile(output);
    WriteEnvelope(envelope, envelopeFile);
    std::optional<Output> plotFile;
    if (!plot.empty() && envelope.GetSize() < 2) {
      outcome.note = picture + " is one pixel wide: its envelope " + envelopeFile.Target() +
                     " is saved, but one value gives no plot";
    } else if (!plot.empty()) {
      plotFile.emplace(plot);
      WritePlot(envelope, PlotSettings{}, *plotFile);
    }
    // Both are complete before either is put in place. What goes to
    // standard output cannot be taken back: it goes first, so that when it
    // fails the file stays as it was.
    envelopeFile.Finish();
    if (plotFile) plotFile->Finish();
    if (plotFile && plotFile->ToStandardOutput()) plotFile->Commit();
    envelopeFile.Commit();
    if (plotFile && !plotFile->ToStandardOutput()) CommitAfter(*plotFile, envelopeFile.Target());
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
