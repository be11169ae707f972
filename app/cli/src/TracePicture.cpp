#include "TracePicture.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <optional>

#include "core/Run.h"
#include "io/EnvelopeFile.h"
#include "PlotFile.h"

namespace cli {

namespace {

// Commits the plot once its envelope has replaced the old one: a failure
// now says that the two no longer belong together.
void CommitAfter(io::Output& plotFile, const std::string& envelope) {
  try {
    plotFile.Commit();
  } catch (const imgenv::Error& e) {
    throw imgenv::Error(e.Kind(), e.Path(),
                        e.Reason() + "; the envelope " + envelope + " was saved without it",
                        e.Errno());
  }
}

// The export's choice with the values heard as what the trace made of them:
// heights in pixels or a y axis's values (no decibels, a range of 0, a flat
// trace) are no power ratios.
exports::ExportChoice ScaleOfTrace(const TraceSettings& s, const blk::Block& trace) {
  exports::ExportChoice c = s.out;
  const double* v = trace.Data();
  const bool bFlat = std::all_of(v, v + trace.GetSize(), [&](double d) { return d == v[0]; });
  if (!c.scale && (!core::InDecibels(s.request.shaping, s.request.calibration) || bFlat))
    c.scale = exports::Scale::kLinear;
  // The values are the y axis's: its title's unit names them, unless the
  // export was told another or converts them.
  const std::string& yUnit = s.request.calibration.yUnit;
  if (s.request.calibration.y && !core::InDecibels(s.request.shaping, s.request.calibration) && !c.levels &&
      c.settings.yUnit.empty() && exports::IsPlainUnit(yUnit))
    c.settings.yUnit = yUnit;
  return c;
}

}  // namespace

TraceOutcome TracePicture(const std::string& picture, const std::string& shown,
                          const std::string& output, const std::string& plot,
                          const TraceSettings& s) {
  TraceOutcome outcome;
  try {
    core::Result result;
    if (s.tracer) {  // a found curve
      result.traced = s.tracer(picture);
      core::Shape(result.envelope, result.traced, s.request);
    } else {
      result = core::Run(picture, s.request);
    }
    const trace::TraceResult& traced = result.traced;
    blk::Block& envelope = result.envelope;
    if (traced.region.width == 0) {
      outcome.error = shown + ": the picture has no columns to trace";
      return outcome;
    }
    if (traced.bNothing) {
      outcome.error = shown + ": " + core::WhyNothing(traced, s.request.options);
      return outcome;
    }
    for (const std::string& w : traced.warnings) outcome.warnings.push_back(shown + ": " + w);
    outcome.used = shown + ": " + trace::Describe(traced);
    // A duration given sets the origin to 0 after the picture's own.
    ApplyTime(envelope, s.out);
    io::Output envelopeFile(output);
    if (const auto format = OutputFormat(s.out, output, true)) {
      const exports::ExportChoice choice = ScaleOfTrace(s, traced.trace);
      if (exports::HoldsFrames(*format)) {
        // A cycle takes the drawn shape: the heights, not their power ratios.
        blk::Block heights(traced.trace);
        ApplyTime(heights, s.out);
        WriteExport(heights, *format, choice, envelopeFile);
      } else {
        outcome.bUntimed = exports::AssumesDuration(envelope, *format, choice);
        WriteExport(envelope, *format, choice, envelopeFile);
      }
    } else
      io::WriteEnvelope(envelope, envelopeFile);
    std::optional<io::Output> plotFile;
    if (!plot.empty() && envelope.GetSize() < 2) {
      outcome.note = shown + " is one pixel wide: its envelope " + envelopeFile.Target() +
                     " is saved, but one value gives no plot";
    } else if (!plot.empty()) {
      plotFile.emplace(plot);
      WritePlot(envelope, PlotSettings{}, *plotFile);
    }
    // Both are complete before either is put in place. What is written in
    // place (standard output, a device) cannot be taken back: it goes first,
    // so that when it fails the file stays as it was.
    envelopeFile.Finish();
    if (plotFile) plotFile->Finish();
    if (plotFile && plotFile->InPlace()) plotFile->Commit();
    envelopeFile.Commit();
    if (plotFile && !plotFile->InPlace()) CommitAfter(*plotFile, envelopeFile.Target());
    outcome.nValues = envelope.GetSize();
  } catch (const imgenv::Error& e) {
    // The file that was read is the picture as the user knows it; an error
    // of values names none.
    outcome.error = e.Message(picture, shown);
  } catch (const std::invalid_argument& e) {
    outcome.error = shown + ": " + e.what();  // a region that does not fit
  } catch (const std::bad_alloc&) {
    outcome.error = shown + ": not enough memory";
  } catch (const blk::FloatingPointError& e) {
    outcome.error = shown + ": " + e.what();
  }
  return outcome;
}

}  // namespace cli
