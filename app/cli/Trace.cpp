// imgenv trace PICTURE...: traces each picture and saves its envelope.
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "app/cli/Cli.h"
#include "app/cli/ExportOptions.h"
#include "app/cli/Options.h"
#include "app/cli/TracePicture.h"
#include "app/cli/WorkPool.h"
#include "platform/QtModule.h"

namespace cli {

namespace fs = std::filesystem;

namespace {

// The first of four texts that Trace prints in a row for --help. It stops inside the list of
// options, so the time and format options can follow before kHelpEnd closes the list.
const char kHelp[] =
    "Usage: imgenv trace PICTURE... [-o OUT.env | --outdir DIR] [--threshold T]\n"
    "                   [--linear] [--range DB] [--plot OUT.png | --plot DIR]\n"
    "                   [-j N] [--duration T] [--points N] [--format F ...]\n"
    "\n"
    "Traces the curve drawn dark on a light background in each picture: every\n"
    "pixel column gives the height of its first dark pixel from the top,\n"
    "counted from the bottom edge; columns without one are interpolated. The\n"
    "trace is mapped onto a decibel range and converted to power ratios (or\n"
    "kept in pixels with --linear) and saved as an envelope file, or in\n"
    "another format as imgenv export writes it (see imgenv export --help).\n"
    "Bitmaps (.bmp) and the picture formats of the Qt image readers are read.\n"
    "\n"
    "Options:\n"
    "  -o OUT.env       save the envelope as OUT.env (one picture only); OUT.csv,\n"
    "                   OUT.txt, OUT.json and OUT.wav (or --format) write\n"
    "                   those formats instead, any other name an envelope file\n"
    "  --outdir DIR     save each envelope in DIR, named after its picture\n"
    "                   (default: beside the picture, the extension replaced\n"
    "                   by .env, or by the extension of --format)\n"
    "  --threshold T    a pixel is dark when its luminance, 0 (black) to\n"
    "                   0.99609375 (white), is below T (default 0.5)\n"
    "  --linear         keep the heights in pixels, no decibel mapping\n"
    "  --range DB       the decibel range: the lowest point of the trace\n"
    "                   becomes power 1, the highest 10^(DB/10) (default 60;\n"
    "                   0 keeps the heights in pixels)\n"
    "  --plot OUT.png   also draw the envelope as the window shows it (571x293,\n"
    "                   the scale from the data) and save it as OUT.png (one\n"
    "                   picture only)\n"
    "  --plot DIR       the same for each picture, saved in the folder DIR and\n"
    "                   named after its picture (DIR/curve.png for\n"
    "                   photos/curve.bmp); with --outdir DIR, beside the\n"
    "                   envelopes\n"
    "  -j, --jobs N     trace N pictures at a time (default: one per core)\n";

// After the time and format options.
const char kHelpEnd[] =
    "  -h, --help       show this help\n"
    "\n"
    "Numbers take a point or your locale's decimal separator. Each envelope and\n"
    "plot is written to a temporary file and renamed into place; a picture that\n"
    "fails leaves its existing envelope and plot untouched. A picture one pixel\n"
    "wide gives one value: its envelope is saved, but it has no plot. Exit code\n"
    "0 when every picture was traced (and plotted), 1 otherwise.\n";

// Filled by the option callbacks in Trace and completed there before planning. From then on it is
// passed as const, so the worker threads can read it together without a lock.
struct Settings {
  ExportChoice output;  // the time axis and the format
  double dThreshold = 0.5;
  bool bDecibel = true;
  double dRange = 60.0;
  std::string out;     // -o
  std::string outdir;  // --outdir
  std::string plot;    // --plot: a file, or a folder
  // Not an option itself: Trace sets it by asking the file system whether the --plot name is an
  // existing folder.
  bool bPlotFolder = false;
  int nJobs = 0;       // 0: one per core
};

// One picture's plan and result. PlanJobs fills in the names and perhaps an error, RunJob the
// rest. A job is handled by one worker, so its fields need no lock.
struct Job {
  std::string picture;
  std::string output;
  std::string plot;   // empty: no plot
  std::string error;  // set before the run when an output is unusable
  std::string note;   // a plot that was asked for and cannot be drawn
  int nValues = 0;
};

// The name given with -o wins unchanged. Otherwise only the last extension is replaced: with
// --outdir out and the extension .env, photos/a.b.bmp becomes out/a.b.env.
std::string OutputOf(const std::string& picture, const Settings& s) {
  if (!s.out.empty()) return s.out;
  fs::path name = fs::path(picture);
  if (!s.outdir.empty()) name = fs::path(s.outdir) / name.filename();
  return name.replace_extension(ExtensionOf(s.output)).string();
}

// A plain file name is returned as it is, and an empty one stays empty, which means no plot. In a
// folder, photos/curve.bmp becomes curve.png.
std::string PlotOf(const std::string& picture, const Settings& s) {
  if (s.plot.empty() || !s.bPlotFolder) return s.plot;
  return (fs::path(s.plot) / fs::path(picture).filename()).replace_extension(".png").string();
}

// Compares names as text, so it also works for outputs that do not exist yet: "./x/../a.env" and
// "a.env" give the same key. Symbolic links are not resolved.
fs::path Key(const std::string& path) { return fs::absolute(path).lexically_normal(); }

// The names are compared first because the output may not exist. The second test finds one file
// under two names, such as a link; an error there counts as different.
bool SameFile(const std::string& a, const std::string& b) {
  if (Key(a) == Key(b)) return true;
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// Output names for every picture; two outputs of one name, or an output that
// is a picture itself, fail before anything is read.
std::vector<Job> PlanJobs(const std::vector<std::string>& pictures, const Settings& s) {
  std::vector<Job> jobs;
  std::map<fs::path, std::string> owners;  // each file: "the picture a.bmp", ...
  // Pictures are entered before any output is claimed, so an output that hits a later picture in
  // the list is refused too. A picture given twice keeps its first entry.
  for (const std::string& picture : pictures) owners.emplace(Key(picture), "the picture " + picture);
  auto claim = [&](const std::string& output, const std::string& what,
                   const std::string& picture) -> std::string {
    // The picture's own file gets the stronger test, which also sees through links; clashes with
    // other files are found by key alone.
    if (SameFile(output, picture))
      return picture + ": the " + what + " " + output + " would replace the picture itself" +
             (what == "envelope" ? "; use -o or --outdir" : "");
    // emplace leaves an existing owner in place, so the first claim stands. With a.bmp and a.png
    // both leading to a.env, the second fails with "is also the envelope of a.bmp".
    const auto [it, bNew] = owners.emplace(Key(output), "the " + what + " of " + picture);
    if (!bNew) return picture + ": its " + what + " " + output + " is also " + it->second;
    return {};
  };
  for (const std::string& picture : pictures) {
    Job job{picture, OutputOf(picture, s), PlotOf(picture, s), "", "", 0};
    job.error = claim(job.output, "envelope", picture);
    // The plot shares the map with the envelopes, so it cannot take an envelope's name either. It
    // is claimed only after the envelope succeeded, which keeps the first error.
    if (job.error.empty() && !job.plot.empty()) job.error = claim(job.plot, "plot", picture);
    // A job with an error is kept in the list so that it is reported and counted with the others.
    jobs.push_back(std::move(job));
  }
  return jobs;
}

// Traces, shapes and saves one picture; on failure job.error says why and
// nothing has been written.
void RunJob(Job& job, const Settings& s) {
  // Called only for jobs without a planning error, since the outcome overwrites job.error.
  TraceOutcome outcome = TracePicture(job.picture, job.output, job.plot,
                                      {s.dThreshold, s.bDecibel, s.dRange, s.output});
  job.error = std::move(outcome.error);
  job.note = std::move(outcome.note);
  job.nValues = outcome.nValues;
}

// Errors as they happen and, on a terminal, a progress line below them.
class Progress {
public:
  // Standard error is the stream tested because messages and progress go there; redirecting
  // standard output does not turn the progress line off.
  explicit Progress(int nTotal) : m_nTotal(nTotal), m_bTerminal(::isatty(STDERR_FILENO) == 1) {}

  void Done(const Job& job) {
    // Held for counting and printing together, so that lines from different workers do not mix and
    // the numbers shown belong to one moment.
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nDone;
    if (!job.error.empty()) ++m_nFailed;
    // On a terminal the progress line is still on the current row: the carriage return and the
    // erase sequence clear it before the message takes its place.
    for (const std::string* message : {&job.error, &job.note})
      if (!message->empty())
        std::fprintf(stderr, "%simgenv trace: %s\n", m_bTerminal ? "\r\033[K" : "",
                     message->c_str());
    // No newline is written, so the next call can overwrite the same row.
    if (m_bTerminal)
      std::fprintf(stderr, "\r%d/%d pictures, %d failed", m_nDone, m_nTotal, m_nFailed);
  }

  // Takes no lock, so it must run after the workers have ended. It clears the row for the summary.
  void Finish() {
    if (m_bTerminal) std::fputs("\r\033[K", stderr);
  }

private:
  // Guards the two counters and the order of the output; the constants need no guard.
  std::mutex m_mutex;
  const int m_nTotal;
  const bool m_bTerminal;
  int m_nDone = 0;
  int m_nFailed = 0;
};

int RunAll(std::vector<Job>& jobs, const Settings& s) {
  Progress progress(static_cast<int>(jobs.size()));
  // hardware_concurrency may return 0 when the number of cores is unknown; RunJobs raises that to
  // one thread.
  const int nThreads = s.nJobs > 0 ? s.nJobs : static_cast<int>(std::thread::hardware_concurrency());
  // With one worker or one picture all the work stays on the calling thread, so the early loading
  // is not needed.
  if (nThreads > 1 && jobs.size() > 1) {
    // Qt takes the first thread that uses it for its main thread.
    std::vector<std::string> pictures;
    for (const Job& job : jobs) pictures.push_back(job.picture);
    // Must come before RunJobs starts its threads; otherwise a worker could be the first to use
    // Qt.
    platform::LoadQtPartFor(pictures);
  }
  RunJobs(static_cast<int>(jobs.size()), nThreads, [&](int i) {
    Job& job = jobs[static_cast<std::size_t>(i)];
    // Jobs refused in planning are not traced but still reach Done, so the progress count ends at
    // the total.
    if (job.error.empty()) RunJob(job, s);
    progress.Done(job);
  });
  progress.Finish();

  // The workers have been joined by now, so the jobs can be read without a lock.
  int nTraced = 0, nFailed = 0, nUnplotted = 0;
  long long nValues = 0;
  for (const Job& job : jobs) {
    // A picture whose plot could not be drawn has a note but no error, so it counts as traced here
    // and as unplotted below.
    if (job.error.empty()) ++nTraced, nValues += job.nValues;
    else ++nFailed;
    if (!job.note.empty()) ++nUnplotted;
  }
  std::printf("%d %s traced, %lld values written, %d failed", nTraced,
              nTraced == 1 ? "picture" : "pictures", nValues, nFailed);
  if (nUnplotted > 0) std::printf(", %d not plotted", nUnplotted);
  std::printf("\n");
  // A missing plot also makes the exit code 1: three pictures traced, none failed and one not
  // plotted gives 1, although all three envelopes were saved.
  return nFailed == 0 && nUnplotted == 0 ? 0 : 1;
}

}  // namespace

int Trace(const std::vector<std::string>& args) {
  Settings s;
  bool bHelp = false;
  try {
    // The callbacks write straight into s and bHelp, so both must outlive the parsing. Rules that
    // join several options are checked afterwards, which makes their order on the command line
    // irrelevant.
    std::vector<Option> options = {
         {{"-h", "--help"}, false, [&](auto&) { bHelp = true; }},
         {{"-o"}, true, [&](auto& v) { s.out = v; }},
         {{"--outdir"}, true, [&](auto& v) { s.outdir = v; }},
         {{"--threshold"}, true, [&](auto& v) { s.dThreshold = ParseReal("--threshold", v); }},
         {{"--linear"}, false, [&](auto&) { s.bDecibel = false; }},
         {{"--range"}, true, [&](auto& v) { s.dRange = ParseReal("--range", v); }},
         {{"-j", "--jobs"}, true,
          [&](auto& v) {
            s.nJobs = ParseCount("--jobs", v);
            // Zero is refused because in Settings it already means one thread per core.
            if (s.nJobs == 0) throw UsageError("--jobs: 0 threads cannot trace anything");
          }},
         {{"--plot"}, true, [&](auto& v) { s.plot = v; }}};
    // Both functions return options bound to s.output, so the time and format choices land in the
    // same settings as the rest.
    for (auto* more : {&TimeOptions, &FormatOptions})
      for (Option& o : more(s.output)) options.push_back(std::move(o));
    const std::vector<std::string> pictures = ParseOptions(args, options);
    // Checked after the whole line was parsed, so an unknown option is still an error beside
    // --help, but before the checks below, so help needs no picture.
    if (bHelp) {
      for (const char* text : {kHelp, kTimeHelp, kFormatHelp, kHelpEnd}) std::fputs(text, stdout);
      return 0;
    }
    if (pictures.empty()) throw UsageError("no picture given; see imgenv trace --help");
    if (!s.out.empty() && !s.outdir.empty()) throw UsageError("-o and --outdir exclude each other");
    if (!s.out.empty() && pictures.size() > 1)
      throw UsageError("-o names the envelope of one picture, " +
                       std::to_string(pictures.size()) + " given; use --outdir");
    // With an error code the folder tests do not throw: a path that cannot be examined counts as
    // no folder and gets the usage message.
    std::error_code ec;
    if (!s.outdir.empty() && !fs::is_directory(s.outdir, ec))
      throw UsageError("--outdir " + s.outdir + ": no such folder");
    // A trailing slash shows that a folder was meant, and the message points to the option for
    // that.
    if (!s.out.empty() && s.out.back() == '/')
      throw UsageError("-o " + s.out + ": names a folder; use --outdir");
    if (!s.plot.empty()) {
      // Has to be settled before PlanJobs, which builds the plot names from it.
      s.bPlotFolder = fs::is_directory(s.plot, ec);
      if (!s.bPlotFolder && s.plot.back() == '/')
        throw UsageError("--plot " + s.plot + ": no such folder");
      if (!s.bPlotFolder && pictures.size() > 1)
        throw UsageError("--plot names the plot of one picture, " +
                         std::to_string(pictures.size()) + " given; use --plot DIR");
    }
    // Name clashes do not throw; they stay in their jobs, so the other pictures are still traced.
    std::vector<Job> jobs = PlanJobs(pictures, s);
    return RunAll(jobs, s);
  } catch (const UsageError& e) {
    ReportError("trace", e.what());
    return 1;
  }
}

}  // namespace cli
