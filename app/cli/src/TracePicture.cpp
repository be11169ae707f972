#include "TracePicture.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <optional>

#include "core/Envelope.h"
#include "core/Trace.h"
#include "core/TraceOptions.h"
#include "io/EnvelopeFile.h"
#include "PlotFile.h"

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

// The plain trace, or the trace with options, straight from the file's rows.
trace::TraceResult TraceFile(const std::string& picture, const TraceSettings& s) {
  if (s.tracer) return s.tracer(picture);
  trace::TraceOptions options = s.options;
  options.dThreshold = s.dThreshold;
  if (!options.IsPlain()) return trace::TraceWithOptions(picture, options);
  trace::TraceResult result;
  platform::RowReader rows(picture);
  TraceCurve(result.trace, rows, s.dThreshold);
  result.region = {0, 0, rows.Width(), rows.Height()};
  const double* v = result.trace.Data();
  result.bNothing = std::all_of(v, v + result.trace.GetSize(), [](double d) { return d == 0.0; });
  if (!result.bNothing) result.warnings = trace::CheckTrace(result.trace, rows.Height());
  return result;
}

}  // namespace

TraceOutcome TracePicture(const std::string& picture, const std::string& output,
                          const std::string& plot, const TraceSettings& s) {
  TraceOutcome outcome;
  try {
    trace::TraceResult traced = TraceFile(picture, s);
    Block envelope;
    if (traced.region.width == 0) {
      outcome.error = picture + ": the picture has no columns to trace";
      return outcome;
    }
    if (traced.bNothing) {
      trace::TraceOptions options = s.options;
      options.dThreshold = s.dThreshold;
      outcome.error = picture + ": " + trace::NothingToTrace(options);
      return outcome;
    }
    ShapeEnvelope(envelope, traced.trace, s.dRange, s.bDecibel);
    if (s.options.MovesOrigin()) envelope.Origin() = traced.iOrigin;
    for (const std::string& w : traced.warnings) outcome.warnings.push_back(picture + ": " + w);
    outcome.used = picture + ": " + trace::Describe(traced);
    // A duration given sets the origin to 0 after the picture's own.
    ApplyTime(envelope, s.out);
    Output envelopeFile(output);
    if (const auto format = OutputFormat(s.out, output, true))
      WriteExport(envelope, *format, s.out, envelopeFile);
    else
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
  } catch (const std::invalid_argument& e) {
    outcome.error = picture + ": " + e.what();  // a region that does not fit
  } catch (const std::bad_alloc&) {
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
