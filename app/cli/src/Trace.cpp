// imgenv trace PICTURE...: traces each picture and saves its envelope.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include <strings.h>
#include <unistd.h>

#include "core/Envelope.h"
#include "core/Mask.h"
#include "core/OptionRules.h"
#include "core/Run.h"
#include "io/AnonymousFile.h"
#include "io/CommitBatch.h"
#include "cli/Cli.h"
#include "Command.h"
#include "ExportOptions.h"
#include "io/Folder.h"
#include "FileLimit.h"
#include "Format.h"
#include "MemoryLimit.h"
#include "Options.h"
#include "OutputClaims.h"
#include "StandardStreams.h"
#include "io/Output.h"
#include "TraceAxes.h"
#include "TraceFlags.h"
#include "TraceHelp.h"
#include "TraceCurves.h"
#include "TracePicture.h"
#include "WorkPool.h"
#include "picture/Picture.h"
#include "picture/QtModule.h"

namespace cli {

namespace fs = std::filesystem;

namespace {

struct Settings {
  exports::ExportChoice output;  // the time axis and the format
  core::Request request;  // the trace and its shaping
  std::string out;     // -o
  std::string outdir;  // --outdir
  std::string plot;    // --plot: a file, or a folder
  bool bPlotFolder = false;
  int nJobs = 0;       // 0: one per core
  std::uint64_t nMemory = 0;  // 0: from the machine's memory
  bool bVerbose = false;
  bool bAxesAuto = false;  // --axes auto: the calibration read from each picture
  std::optional<CurveChoice> curve;  // --curve, or --auto alone: the curve finder's
};

struct Job {
  std::string picture;  // as the user named it
  std::string source;   // the file to read: the picture, or standard input's copy
  std::string output;
  std::string plot;   // empty: no plot
  std::string error;  // set before the run when an output is unusable
  std::string note;   // a plot that was asked for and cannot be drawn
  bool bUntimed = false;  // its export assumed the time axis
  int nValues = 0;
  std::vector<std::string> warnings;
  std::string used;  // -v: what the trace used
};

const char kStandardInput[] = "standard input";

bool EndsInPng(const std::string& name) {
  return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".png") == 0;
}

std::string OutputOf(const std::string& picture, const Settings& s) {
  if (!s.out.empty()) return s.out;
  fs::path name = fs::path(picture);
  if (!s.outdir.empty()) name = fs::path(s.outdir) / name.filename();
  return name.replace_extension(ExtensionOf(s.output)).string();
}

std::string PlotOf(const std::string& picture, const Settings& s) {
  if (s.plot.empty() || !s.bPlotFolder) return s.plot;
  return (fs::path(s.plot) / fs::path(picture).filename()).replace_extension(".png").string();
}

fs::path Key(const std::string& path) { return fs::absolute(path).lexically_normal(); }

// --plot names a folder when it is one, is meant as one (a final /, the
// --outdir folder), or must be one for several pictures.
bool PlotIsFolder(const Settings& s, std::size_t nPictures) {
  if (io::NamesInPlace(s.plot)) return false;
  std::error_code ec;
  if (fs::is_directory(s.plot, ec) || s.plot.back() == '/') return true;
  if (!s.outdir.empty() && Key(s.plot) == Key(s.outdir)) return true;
  return nPictures > 1 && !EndsInPng(s.plot);
}

// The checks of the command line as a whole, before anything is touched.
void CheckCommandLine(const std::vector<std::string>& pictures, Settings& s) {
  if (pictures.empty()) throw UsageError("no picture given; see imgenv trace --help");
  const bool bStdin = std::find(pictures.begin(), pictures.end(), io::kStandardStream) != pictures.end();
  if (bStdin && pictures.size() > 1)
    throw UsageError("- reads the one picture from standard input: give no other picture with it");
  if (!s.out.empty() && !s.outdir.empty()) throw UsageError("-o and --outdir exclude each other");
  if (!s.out.empty() && pictures.size() > 1)
    throw UsageError("-o names the envelope of one picture, " + std::to_string(pictures.size()) +
                     " given; use --outdir");
  if (bStdin && s.out.empty())
    throw UsageError("a picture from standard input has no name for its envelope: give -o OUT.env, "
                     "or -o - for standard output");
  if (!s.out.empty() && s.out.back() == '/')
    throw UsageError("-o " + s.out + ": names a folder; use --outdir");
  CheckFormatOptions(s.output, OutputFormat(s.output, s.out, true));
  if (const auto f = OutputFormat(s.output, s.out, true); !f || exports::IsBinary(*f))
    RefuseTerminal(s.out, "a binary file");
  RefuseTerminal(s.plot, "a PNG picture");
  if (s.plot.empty()) return;
  if (io::NamesStandardOutput(s.out) && io::NamesStandardOutput(s.plot))
    throw UsageError("-o " + s.out + " and --plot " + s.plot +
                     " cannot both write to standard output");
  s.bPlotFolder = PlotIsFolder(s, pictures.size());
  if (s.bPlotFolder && bStdin)
    throw UsageError("--plot " + s.plot +
                     ": a picture from standard input has no name for its plot in the folder; "
                     "give --plot OUT.png");
  if (!s.bPlotFolder && pictures.size() > 1)
    throw UsageError("--plot names the plot of one picture, " + std::to_string(pictures.size()) +
                     " given; use --plot DIR");
}

// Names the outputs of job i and claims them (see OutputClaims).
void PlanJob(Job& job, std::size_t i, const Settings& s, OutputClaims& claims) {
  job.output = OutputOf(job.picture, s);
  job.plot = PlotOf(job.picture, s);
  claims.Claim(i, job.output, job.plot);
}

// Traces, shapes and saves one picture; on failure job.error says why and
// nothing has been written.
void RunJob(Job& job, const Settings& s) {
  const std::string& shown = job.source != job.picture ? std::string(kStandardInput) : job.picture;
  TraceSettings settings{s.request, s.output, {}};
  std::string axes;  // -v: the calibration read
  if (s.bAxesAuto) {
    job.error = ReadAxesOf(job.source, shown, settings.request.calibration);
    if (!job.error.empty()) return;
    axes = shown + ": " + AxesOptions(settings.request.calibration);
  }
  TraceOutcome outcome = s.curve ? TraceCurves(job.source, shown, job.output, job.plot, settings, *s.curve)
                                 : TracePicture(job.source, shown, job.output, job.plot, settings);
  job.error = std::move(outcome.error);
  if (job.error.empty()) job.warnings = std::move(outcome.warnings);
  if (s.bVerbose && job.error.empty()) job.used = axes.empty() ? std::move(outcome.used) : outcome.used + "\n" + axes;
  job.note = std::move(outcome.note);
  job.bUntimed = outcome.bUntimed;
  job.nValues = outcome.nValues;
}

// Errors as they happen and, on a terminal, a progress line below them.
class Progress {
public:
  // report: where -v's lines go (standard error when standard output carries
  // an envelope or a plot).
  Progress(int nTotal, std::FILE* report)
      : m_nTotal(nTotal), m_report(report), m_bTerminal(::isatty(STDERR_FILENO) == 1) {}

  void Done(const Job& job) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nDone;
    if (!job.error.empty()) ++m_nFailed;
    if (!job.used.empty()) {
      if (m_bTerminal) std::fputs("\r\033[K", stderr);
      std::fprintf(m_report, "%s\n", job.used.c_str());
      std::fflush(m_report);
    }
    std::vector<const std::string*> messages{&job.error, &job.note};
    for (const std::string& w : job.warnings) messages.push_back(&w);
    for (const std::string* message : messages)
      if (!message->empty())
        std::fprintf(stderr, "%simgenv trace: %s\n", m_bTerminal ? "\r\033[K" : "",
                     message->c_str());
    if (job.bUntimed && job.error.empty()) {
      if (m_bTerminal) std::fputs("\r\033[K", stderr);
      NoteUntimed("trace", "the envelope of " + job.picture);
    }
    if (m_bTerminal)
      std::fprintf(stderr, "\r%d/%d pictures, %d failed", m_nDone, m_nTotal, m_nFailed);
  }

  void Finish() {
    if (m_bTerminal) std::fputs("\r\033[K", stderr);
  }

private:
  std::mutex m_mutex;
  const int m_nTotal;
  std::FILE* const m_report;
  const bool m_bTerminal;
  int m_nDone = 0;
  int m_nFailed = 0;
};

// The memory tracing the picture needs: its reading's, and the trace's own
// values, a few doubles per column; a picture prepared first (a sheet
// flattened, its opacity read) is held whole up to three times over.
std::uint64_t Footprint(const Job& job, const Settings& s) {
  if (!job.error.empty()) return 0;
  const std::optional<pic::PictureFootprint> f = pic::PeekPicture(job.source);
  if (!f) return 0;
  const std::uint64_t nWhole = s.request.options.PreparesPicture()
                                   ? 3 * 4 * static_cast<std::uint64_t>(f->iWidth) * static_cast<std::uint64_t>(f->iHeight)
                                   : 0;
  return f->nBytes + nWhole + 32 * static_cast<std::uint64_t>(f->iWidth);
}

// The renames that failed after the batch's barrier: their jobs failed.
void ReportLateFailures(const std::vector<io::CommitBatch::Failure>& failures, std::vector<Job>& jobs) {
  for (const io::CommitBatch::Failure& f : failures) {
    Job& job = jobs[static_cast<std::size_t>(f.iTag)];
    job.error = f.target == job.plot ? f.message + "; the envelope " + job.output + " was saved without it"
                                     : f.message;
    std::fprintf(stderr, "imgenv trace: %s\n", job.error.c_str());
  }
}

int RunAll(std::vector<Job>& jobs, const std::vector<std::string>& pictures, const Settings& s) {
  // Standard output may carry the envelope or the plot: then the summary
  // goes beside the errors.
  std::FILE* summary =
      io::NamesStandardOutput(s.out) || io::NamesStandardOutput(s.plot) ? stderr : stdout;
  Progress progress(static_cast<int>(jobs.size()), summary);
  // No more at once than their open files allow: beyond it each job past
  // the limit would fail with "Too many open files".
  const int nThreads =
      std::min(s.nJobs > 0 ? s.nJobs : static_cast<int>(std::thread::hardware_concurrency()),
               MostJobsWithinOpenFiles());
  MemoryBudget budget(s.nMemory > 0 ? s.nMemory : DefaultMemoryBudget());
  // The outputs planned by all the threads before any is written: the first
  // look at a new file's name in its folder, among the creations and renames
  // of the others, would cost more than it saves.
  OutputClaims claims(pictures);
  RunJobs(
      static_cast<int>(jobs.size()), nThreads,
      [&](int i) { PlanJob(jobs[static_cast<std::size_t>(i)], static_cast<std::size_t>(i), s, claims); },
      [](int) { return std::uint64_t{0}; }, budget);
  for (std::size_t i = 0; i < jobs.size(); ++i) jobs[i].error = claims.Verdict(i);
  // Qt takes the first thread that uses it for its main thread: this one
  // looks for pictures that need it while the others start.
  const bool bScan = nThreads > 1 && jobs.size() > 1;
  if (bScan) pic::BeginQtPartScan();
  // Several pictures: the files they replace are made durable all at once.
  std::optional<io::CommitBatch> batch;
  if (jobs.size() > 1) batch.emplace();
  RunJobs(
      static_cast<int>(jobs.size()), nThreads,
      [&](int i) {
        Job& job = jobs[static_cast<std::size_t>(i)];
        const io::CommitBatch::Tag tag(i);
        if (job.error.empty()) RunJob(job, s);
        progress.Done(job);
      },
      [&](int i) { return Footprint(jobs[static_cast<std::size_t>(i)], s); }, budget,
      [&] { if (bScan) pic::LoadQtPartFor(pictures); });
  progress.Finish();
  if (batch) ReportLateFailures(batch->Commit(), jobs);

  int nTraced = 0, nFailed = 0, nUnplotted = 0, nWarnings = 0;
  long long nValues = 0;
  for (const Job& job : jobs) {
    if (job.error.empty()) ++nTraced, nValues += job.nValues;
    else ++nFailed;
    if (!job.note.empty()) ++nUnplotted;
    nWarnings += static_cast<int>(job.warnings.size());
  }
  std::fprintf(summary, "%d %s traced, %lld values written, %d failed", nTraced,
               nTraced == 1 ? "picture" : "pictures", nValues, nFailed);
  if (nUnplotted > 0) std::fprintf(summary, ", %d not plotted", nUnplotted);
  if (nWarnings > 0)
    std::fprintf(summary, ", %d %s", nWarnings, nWarnings == 1 ? "warning" : "warnings");
  std::fprintf(summary, "\n");
  return nFailed == 0 && nUnplotted == 0 ? kExitSuccess : kExitFailure;
}

int TraceAll(const std::vector<std::string>& pictures, Settings& s) {
  CheckCommandLine(pictures, s);
  const bool bStdin = pictures[0] == io::kStandardStream;
  if (bStdin && ::isatty(STDIN_FILENO) == 1)
    throw UsageError("- reads a picture from standard input, which is a terminal: pipe one in");
  if (!s.outdir.empty()) io::MakeFolder("--outdir", s.outdir);
  if (s.bPlotFolder) io::MakeFolder("--plot", s.plot);
  std::vector<Job> jobs;
  jobs.reserve(pictures.size());
  for (const std::string& picture : pictures) jobs.push_back(Job{picture, picture, "", "", "", "", false, 0, {}, ""});
  std::optional<io::AnonymousFile> input;
  if (bStdin) {
    input.emplace();
    // Held in memory: within the budget, checked as it arrives.
    input->ReadAll(STDIN_FILENO, kStandardInput,
                   s.nMemory > 0 ? s.nMemory : DefaultMemoryBudget());
    jobs[0].source = input->Path();
  }
  return RunAll(jobs, pictures, s);
}

}  // namespace

int Trace(const std::vector<std::string>& args) {
  Settings s;
  trace::TraceOptions& given = s.request.options;
  bool bAuto = false;
  std::optional<trace::Edge> edge;
  std::string mask;
  std::optional<SheetChoice> sheet;
  std::optional<curves::Branch> branch;
  std::vector<Option> options = {
      {{"-o"}, true, [&](auto& v) { s.out = v; }},
      {{"--outdir"}, true, [&](auto& v) { s.outdir = v; }},
      {{"--threshold"}, true, [&](auto& v) { given.dThreshold = ParseThreshold(v); }},
      {{"--linear"}, false, [&](auto&) { s.request.shaping.bDecibel = false; }},
      {{"--range"}, true,
       [&](auto& v) {
         s.request.shaping.dRange = ParseRange(v);
         s.request.shaping.bRangeGiven = true;
       }},
      {{"--x-axis"}, true, [&](auto& v) { s.request.calibration.x = ParseXAxis(v); }},
      {{"--y-axis"}, true, [&](auto& v) { s.request.calibration.y = ParseYAxis(v); }},
      {{"-j", "--jobs"}, true, [&](auto& v) { s.nJobs = ParseCount("--jobs", v, 1, kMaxJobs); }},
      {{"--memory"}, true, [&](auto& v) { s.nMemory = ParseMemorySize("--memory", v); }},
      {{"--plot"}, true, [&](auto& v) { s.plot = v; }},
      {{"--auto"}, false, [&](auto&) { bAuto = true; }},
      {{"--region"}, true, [&](auto& v) { ParseRegion(v, given); }},
      {{"--pen"}, true, [&](auto& v) { ParsePen(v, given); }},
      {{"--pen-tolerance"}, true,
       [&](auto& v) { given.dPenTolerance = ParsePenTolerance(v); }},
      {{"--edge"}, true, [&](auto& v) { edge = ParseEdge(v); }},
      {{"--trim"}, false, [&](auto&) { given.bTrim = true; }},
      {{"--curve"}, true, [&](auto& v) { s.curve = ParseCurve(v); }},
      {{"--mask"}, true, [&](auto& v) { mask = v; }},
      {{"--sheet"}, true, [&](auto& v) { sheet = ParseSheet(v); }},
      {{"--branch"}, true, [&](auto& v) { branch = ParseBranch(v); }},
      {{"--axes"}, true, [&](auto& v) { s.bAxesAuto = ParseAxes(v); }},
      {{"-v", "--verbose"}, false, [&](auto&) { s.bVerbose = true; }}};
  for (auto* more : {&TimeOptions, &FormatOptions})
    for (Option& o : more(s.output)) options.push_back(std::move(o));
  return RunCommand(
      {"trace", TraceHelp(RangeLimit())}, args, std::move(options),
      [&](const std::vector<std::string>& pictures) {
        // --axes auto alone traces the chart's curve as --auto alone does.
        if (s.bAxesAuto && !bAuto && !s.curve && !given.region && !given.pen && !given.bRegionAuto &&
            !given.bPenAuto && !edge && !given.bTrim)
          bAuto = true;
        if (bAuto && !s.curve && !given.region && !given.pen && !given.bRegionAuto && !given.bPenAuto && !edge)
          s.curve = CurveChoice{0, std::nullopt, false, true};  // curve 1 of the curve finder
        if (branch) {
          if (!s.curve) throw UsageError("--branch chooses a branch of a loop the curve finder found: give --curve or --auto");
          s.curve->branch = *branch;
        }
        given = core::FromCommandLine(given, bAuto, edge);
        CheckTimeAxis(s.request.calibration, s.output.duration);
        // Read once for every picture; its size is checked against each.
        if (!mask.empty()) given.mask = std::make_shared<const trace::Mask>(trace::ReadMask(mask));
        if (sheet) given = WithSheetChoice(given, *sheet);
        // The axes are read in the picture's own pixels: a sheet flattened
        // would trace other columns and rows than they calibrate.
        if (s.bAxesAuto) {
          if (sheet && (sheet->bAuto || sheet->corners))
            throw UsageError("--axes auto reads the axes of the picture as it is: not with --sheet " +
                             std::string(sheet->bAuto ? "auto" : "corners"));
          given = core::WithoutSheet(given);
        }
        return TraceAll(pictures, s);
      });
}

}  // namespace cli
