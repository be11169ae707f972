// imgenv info FILE.env: the header fields and the statistics of the values.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/Cli.h"
#include "Command.h"
#include "io/EnvelopeFile.h"
#include "Extremes.h"
#include "Format.h"
#include "Options.h"
#include "StandardStreams.h"
#include "io/StandardOutput.h"
#include "block/BlockFileHeader.h"

namespace cli {

namespace {

const char kHelp[] =
    "Usage: imgenv info FILE.env\n"
    "\n"
    "Shows the header fields of an envelope file (count, header size, origin,\n"
    "step, domain, tag) and the count, minimum, maximum and mean of its values.\n"
    "Values that are not finite (NaN, infinities) are counted on a line of\n"
    "their own and left out of the minimum, the maximum and the mean.\n"
    "FILE.env may be - for standard input.\n"
    "\n"
    "Options:\n"
    "  -h, --help   show this help\n";

const char* DomainName(blk::Domain eDomain) {
  switch (eDomain) {
    case blk::dmTime: return "time";
    case blk::dmComp: return "complex";
    case blk::dmHalf: return "half";
  }
  return "unknown, read as time";
}

// The statistics of the values, gathered in one pass over the file. Values
// that are not finite (NaN, infinities) are counted and left out of the
// rest, which then describe the finite values.
class Statistics {
public:
  std::int64_t nNotFinite = 0;
  std::int64_t nFinite = 0;
  double dMin = 0.0, dMax = 0.0;
  double dSum = 0.0;  // in file order, as Block::Sum adds them

  void Add(const double* p, std::size_t n) {
    double lo, hi;
    if (n == 0) return;
    if (!Extremes(p, n, lo, hi)) {
      for (std::size_t i = 0; i < n; ++i) AddOne(p[i]);
      return;
    }
    // All finite: the extremes many at a time; a scan with strict
    // comparisons would end on the first value equal to each.
    if (nFinite == 0 || lo < dMin) dMin = p[FirstEqual(p, lo)];
    if (nFinite == 0 || hi > dMax) dMax = p[FirstEqual(p, hi)];
    nFinite += static_cast<std::int64_t>(n);
    for (std::size_t i = 0; i < n; ++i) dSum += p[i];
  }

private:
  void AddOne(double x) {
    if (!std::isfinite(x)) {
      ++nNotFinite;
      return;
    }
    // Strict comparisons, as FindMaxMin: the first of equal values stays.
    if (nFinite++ == 0) dMin = dMax = x;
    else if (x < dMin) dMin = x;
    else if (x > dMax) dMax = x;
    dSum += x;
  }
};

std::string Line(const char* szLabel, const std::string& value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "  %-13s", szLabel);
  return buf + value + "\n";
}

std::string Describe(const io::EnvelopeReader& file, const std::string& name) {
  const blk::BlockFileHeader& h = file.Header();
  std::string out = name + "\n";
  out += Line("count", std::to_string(h.GetSize()));
  out += Line("header size", std::to_string(h.GetHeaderSize()));
  out += Line("origin", Shortest(h.GetOrigin()));
  out += Line("step", Shortest(h.GetStep()));
  out += Line("domain", std::to_string(h.GetDomain()) + " (" + DomainName(h.GetDomain()) + ")");
  out += Line("tag", std::to_string(h.GetTag()));
  // Over all values whatever the domain: the file's values, not the
  // domain's default range.
  Statistics st;
  file.ForEachPiece(0, file.Count(), [&](const double* p, std::size_t n) { st.Add(p, n); });
  out += "values\n";
  out += Line("count", std::to_string(file.Count()));
  if (st.nNotFinite > 0) out += Line("not finite", std::to_string(st.nNotFinite));
  if (st.nFinite == 0) return out;
  out += Line("minimum", Shortest(st.dMin));
  out += Line("maximum", Shortest(st.dMax));
  out += Line("mean", Shortest(st.dSum / static_cast<double>(st.nFinite)));
  return out;
}

}  // namespace

int Info(const std::vector<std::string>& args) {
  return RunCommand({"info", kHelp}, args, {}, [](const std::vector<std::string>& files) {
    const EnvelopeInput input(OneEnvelopeFile(files, "info"));
    return input.Run([&](const std::string& path) {
      const io::EnvelopeReader file(path);
      io::WriteOut(Describe(file, input.Name()));
      return kExitSuccess;
    });
  });
}

}  // namespace cli
