// imgenv trace PICTURE...: traces each picture and saves its envelope.
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "app/cli/Cli.h"
#include "app/cli/Options.h"
#include "app/cli/TracePicture.h"
#include "app/cli/WorkPool.h"

namespace cli {

namespace fs = std::filesystem;

namespace {

const char kHelp[] =
    "Usage: imgenv trace PICTURE... [-o OUT.env | --outdir DIR] [--threshold T]\n"
    "                   [--linear] [--range DB] [-j N]\n"
    "\n"
    "Traces the curve drawn dark on a light background in each picture: every\n"
    "pixel column gives the height of its first dark pixel from the top,\n"
    "counted from the bottom edge; columns without one are interpolated. The\n"
    "trace is mapped onto a decibel range and converted to power ratios (or\n"
    "kept in pixels with --linear) and saved as an envelope file.\n"
    "Bitmaps (.bmp) and the picture formats of the Qt image readers are read.\n"
    "\n"
    "Options:\n"
    "  -o OUT.env       save the envelope as OUT.env (one picture only)\n"
    "  --outdir DIR     save each envelope in DIR, named after its picture\n"
    "                   (default: beside the picture, the extension replaced\n"
    "                   by .env)\n"
    "  --threshold T    a pixel is dark when its luminance, 0 (black) to\n"
    "                   0.99609375 (white), is below T (default 0.5)\n"
    "  --linear         keep the heights in pixels, no decibel mapping\n"
    "  --range DB       the decibel range: the lowest point of the trace\n"
    "                   becomes power 1, the highest 10^(DB/10) (default 60;\n"
    "                   0 keeps the heights in pixels)\n"
    "  -j, --jobs N     trace N pictures at a time (default: one per core)\n"
    "  --plot OUT.png   not available in this build\n"
    "  -h, --help       show this help\n"
    "\n"
    "Numbers take a point or your locale's decimal separator. Each envelope is\n"
    "written to a temporary file and renamed into place; a picture that fails\n"
    "leaves its existing envelope untouched. Exit code 0 when every picture was\n"
    "traced, 1 otherwise.\n";

struct Settings {
  double dThreshold = 0.5;
  bool bDecibel = true;
  double dRange = 60.0;
  std::string out;     // -o
  std::string outdir;  // --outdir
  int nJobs = 0;       // 0: one per core
};

struct Job {
  std::string picture;
  std::string output;
  std::string error;  // set before the run when the output is unusable
  int nValues = 0;
};

std::string OutputOf(const std::string& picture, const Settings& s) {
  if (!s.out.empty()) return s.out;
  fs::path name = fs::path(picture);
  if (!s.outdir.empty()) name = fs::path(s.outdir) / name.filename();
  return name.replace_extension(".env").string();
}

fs::path Key(const std::string& path) { return fs::absolute(path).lexically_normal(); }

bool SameFile(const std::string& a, const std::string& b) {
  if (Key(a) == Key(b)) return true;
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// Output names for every picture; two pictures with one output, or an output
// that is the picture itself, fail before anything is read.
std::vector<Job> PlanJobs(const std::vector<std::string>& pictures, const Settings& s) {
  std::vector<Job> jobs;
  std::map<fs::path, std::string> owners;
  for (const std::string& picture : pictures) {
    Job job{picture, OutputOf(picture, s), "", 0};
    const auto [it, bNew] = owners.emplace(Key(job.output), picture);
    if (SameFile(job.output, picture))
      job.error = picture + ": the envelope " + job.output +
                  " would replace the picture itself; use -o or --outdir";
    else if (!bNew)
      job.error = picture + ": its envelope " + job.output + " is also that of " + it->second;
    jobs.push_back(std::move(job));
  }
  return jobs;
}

// Traces, shapes and saves one picture; on failure job.error says why and
// nothing has been written.
void RunJob(Job& job, const Settings& s) {
  TraceOutcome outcome =
      TracePicture(job.picture, job.output, {s.dThreshold, s.bDecibel, s.dRange});
  job.error = std::move(outcome.error);
  job.nValues = outcome.nValues;
}

// Errors as they happen and, on a terminal, a progress line below them.
class Progress {
public:
  explicit Progress(int nTotal) : m_nTotal(nTotal), m_bTerminal(::isatty(STDERR_FILENO) == 1) {}

  void Done(const Job& job) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nDone;
    if (!job.error.empty()) {
      ++m_nFailed;
      std::fprintf(stderr, "%simgenv trace: %s\n", m_bTerminal ? "\r\033[K" : "",
                   job.error.c_str());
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
  const bool m_bTerminal;
  int m_nDone = 0;
  int m_nFailed = 0;
};

int RunAll(std::vector<Job>& jobs, const Settings& s) {
  Progress progress(static_cast<int>(jobs.size()));
  const int nThreads = s.nJobs > 0 ? s.nJobs : static_cast<int>(std::thread::hardware_concurrency());
  RunJobs(static_cast<int>(jobs.size()), nThreads, [&](int i) {
    Job& job = jobs[static_cast<std::size_t>(i)];
    if (job.error.empty()) RunJob(job, s);
    progress.Done(job);
  });
  progress.Finish();

  int nTraced = 0, nFailed = 0;
  long long nValues = 0;
  for (const Job& job : jobs) {
    if (job.error.empty()) ++nTraced, nValues += job.nValues;
    else ++nFailed;
  }
  std::printf("%d %s traced, %lld values written, %d failed\n", nTraced,
              nTraced == 1 ? "picture" : "pictures", nValues, nFailed);
  return nFailed == 0 ? 0 : 1;
}

}  // namespace

int Trace(const std::vector<std::string>& args) {
  Settings s;
  bool bHelp = false;
  try {
    const std::vector<std::string> pictures = ParseOptions(
        args,
        {{{"-h", "--help"}, false, [&](auto&) { bHelp = true; }},
         {{"-o"}, true, [&](auto& v) { s.out = v; }},
         {{"--outdir"}, true, [&](auto& v) { s.outdir = v; }},
         {{"--threshold"}, true, [&](auto& v) { s.dThreshold = ParseReal("--threshold", v); }},
         {{"--linear"}, false, [&](auto&) { s.bDecibel = false; }},
         {{"--range"}, true, [&](auto& v) { s.dRange = ParseReal("--range", v); }},
         {{"-j", "--jobs"}, true,
          [&](auto& v) {
            s.nJobs = ParseCount("--jobs", v);
            if (s.nJobs == 0) throw UsageError("--jobs: 0 threads cannot trace anything");
          }},
         {{"--plot"}, true,
          [&](auto&) {
            throw UsageError("--plot is not available in this build; trace without it");
          }}});
    if (bHelp) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (pictures.empty()) throw UsageError("no picture given; see imgenv trace --help");
    if (!s.out.empty() && !s.outdir.empty()) throw UsageError("-o and --outdir exclude each other");
    if (!s.out.empty() && pictures.size() > 1)
      throw UsageError("-o names the envelope of one picture, " +
                       std::to_string(pictures.size()) + " given; use --outdir");
    std::error_code ec;
    if (!s.outdir.empty() && !fs::is_directory(s.outdir, ec))
      throw UsageError("--outdir " + s.outdir + ": no such folder");
    if (!s.out.empty() && s.out.back() == '/')
      throw UsageError("-o " + s.out + ": names a folder; use --outdir");
    std::vector<Job> jobs = PlanJobs(pictures, s);
    return RunAll(jobs, s);
  } catch (const UsageError& e) {
    ReportError("trace", e.what());
    return 1;
  }
}

}  // namespace cli
