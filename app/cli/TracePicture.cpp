/*
 * Takes one picture from its pixels to a committed envelope and, if asked, a plot. The rows are
 * traced into one block, shaped into a second and given their time axis; then both outputs are
 * written under temporary names before either is committed. Exceptions end here as text in the
 * outcome, which lets worker threads call it.
 */
#include "app/cli/TracePicture.h"

#include <new>
#include <optional>

#include "app/Envelope.h"
#include "app/Trace.h"
#include "app/cli/EnvelopeFile.h"
#include "app/cli/PlotFile.h"

namespace cli {

TraceOutcome TracePicture(const std::string& picture, const std::string& output,
                          const std::string& plot, const TraceSettings& s) {
  TraceOutcome outcome;
  try {
    Block trace;
    {
      // The reader lives only in this inner block, so it is destroyed before the envelope is
      // shaped and the outputs are written.
      platform::RowReader rows(picture);
      TraceCurve(trace, rows, s.dThreshold);
    }
    Block envelope;
    if (!ShapeEnvelope(envelope, trace, s.dRange, s.bDecibel)) {
      outcome.error = picture + ": the picture has no columns to trace";
      return outcome;
    }
    ApplyTime(envelope, s.out);
    Output envelopeFile(output);
    // Without an export format the values are saved as an envelope file; either way the bytes wait
    // in envelopeFile until Commit.
    if (const auto format = OutputFormat(s.out, output, true))
      WriteExport(envelope, *format, s.out, envelopeFile);
    else
      WriteEnvelope(envelope, envelopeFile);
    // Constructing an Output already prepares its destination, so one is made only when a plot
    // will be drawn.
    std::optional<Output> plotFile;
    if (!plot.empty() && envelope.GetSize() < 2) {
      outcome.note = picture + " is one pixel wide: its envelope " + envelopeFile.Target() +
                     " is saved, but one value gives no plot";
    } else if (!plot.empty()) {
      plotFile.emplace(plot);
      WritePlot(envelope, PlotSettings{}, *plotFile);
    }
    // What went to standard output cannot be taken back: it goes first, so
    // that when it fails the file stays as it was.
    if (plotFile && plotFile->ToStandardOutput()) plotFile->Commit();
    envelopeFile.Commit();
    if (plotFile && !plotFile->ToStandardOutput()) plotFile->Commit();
    // Set after the commits, so a failure leaves the count at 0.
    outcome.nValues = envelope.GetSize();
  } catch (const std::bad_alloc&) {
    // The specific handlers must stand before the one for std::exception, which would catch these
    // too and leave out the picture's name.
    outcome.error = picture + ": not enough memory";
  } catch (const blk::FloatingPointError& e) {
    outcome.error = picture + ": " + e.what();
  } catch (const exports::ExportError& e) {
    outcome.error = picture + ": " + e.what();
  } catch (const std::exception& e) {
    outcome.error = e.what();  // picture and file errors name their file
  }
  return outcome;
}

}  // namespace cli
