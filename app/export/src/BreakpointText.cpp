// Breakpoints as the envelope generators of other programs take them.
#include "BreakpointText.h"

#include <string>

#include "Output.h"

namespace exports {

namespace {

struct Points {
  const Series& s;
  const Selection& kept;

  std::size_t Count() const { return kept.at.size(); }
  double Value(std::size_t i) const { return kept.levels[i]; }
  double Time(std::size_t i) const { return s.dOrigin + double(kept.at[i]) * s.dStep; }
  // From breakpoint i - 1 to i; from the first to i.
  double Duration(std::size_t i) const { return double(kept.at[i] - kept.at[i - 1]) * s.dStep; }
  double Since(std::size_t i) const { return double(kept.at[i] - kept.at[0]) * s.dStep; }
};

// "time value" lines.
void Plain(const Points& p, Output& out) {
  for (std::size_t i = 0; i < p.Count(); ++i) {
    char* c = Output::PutNumber(out.Reserve(), p.Time(i));
    *c++ = ' ';
    c = Output::PutNumber(c, p.Value(i));
    *c++ = '\n';
    out.Commit(c);
  }
}

// Orchestra lines that leave the envelope in aenv: one linseg or expseg of
// the first level, then duration and level in turn. A list longer than one
// opcode takes is cut into pieces, each later piece holding the identity (0
// for linseg's sum, 1 for expseg's product) until its start and then going
// on from the level the pieces before it end at. Past its last segment an
// expseg goes on the way it went: every piece but the last holds its level
// to the end.
void Csound(const Points& p, Output& out) {
  const bool bExp = p.kept.bExponential;
  const char* szOpcode = bExp ? "expseg" : "linseg";
  const std::size_t nSegments = p.Count() - 1;
  // The first piece: 1 + 2 k arguments and the hold; the later ones: 3 + 2 k
  // and the hold.
  const std::size_t nFirst = (kCsoundArguments - 1) / 2;
  const std::size_t nChained = nFirst - 1, nLater = nChained - 1;
  if (nSegments == 0) {
    out.Text("aenv = ");
    out.Number(p.Value(0));
    out.Text("\n");
    return;
  }
  if (nSegments <= nFirst) {
    out.Text(std::string("aenv ") + szOpcode + " ");
    out.Number(p.Value(0));
    for (std::size_t i = 1; i < p.Count(); ++i) {
      out.Text(", ");
      out.Number(p.Duration(i));
      out.Text(", ");
      out.Number(p.Value(i));
    }
    out.Text("\n");
    return;
  }
  int nPieces = 0;
  for (std::size_t first = 0; first < nSegments; ++nPieces) {
    const std::size_t last = std::min(nSegments, first + (first == 0 ? nChained : nLater));
    const double dBase = p.Value(first);
    auto relative = [&](std::size_t i) {
      return first == 0 ? p.Value(i) : bExp ? p.Value(i) / dBase : p.Value(i) - dBase;
    };
    out.Text("aenv" + std::to_string(nPieces + 1) + " " + szOpcode + " ");
    if (first > 0) {
      out.Text(bExp ? "1, " : "0, ");
      out.Number(p.Since(first));
      out.Text(", ");
    }
    out.Number(relative(first));
    for (std::size_t i = first + 1; i <= last; ++i) {
      out.Text(", ");
      out.Number(p.Duration(i));
      out.Text(", ");
      out.Number(relative(i));
    }
    if (last < nSegments) {
      out.Text(", ");
      out.Number(p.Since(nSegments) - p.Since(last));
      out.Text(", ");
      out.Number(relative(last));
    }
    out.Text("\n");
    first = last;
  }
  out.Text("aenv = aenv1");
  for (int k = 2; k <= nPieces; ++k) out.Text((bExp ? " * aenv" : " + aenv") + std::to_string(k));
  out.Text("\n");
}

// Env([levels], [durations]), with \exp for exponential segments, then the
// releaseNode and the loopNode where the settings give them.
void SuperCollider(const Points& p, Output& out) {
  out.Text("Env([");
  for (std::size_t i = 0; i < p.Count(); ++i) {
    if (i > 0) out.Text(", ");
    out.Number(p.Value(i));
  }
  out.Text("], [");
  for (std::size_t i = 1; i < p.Count(); ++i) {
    if (i > 1) out.Text(", ");
    out.Number(p.Duration(i));
  }
  // The curve is an argument before the nodes, so a linear Env with them
  // names it too.
  if (p.kept.bExponential)
    out.Text("], \\exp");
  else
    out.Text(p.kept.releaseNode ? "], \\lin" : "]");
  if (p.kept.releaseNode) {
    out.Text(", ");
    out.Number(double(*p.kept.releaseNode));
  }
  if (p.kept.loopNode) {
    out.Text(", ");
    out.Number(double(*p.kept.loopNode));
  }
  out.Text(")\n");
}

// One vline~ message: the first level at once, then each segment as
// "level ramp delay", ramp and delay in milliseconds from the message.
void Pd(const Points& p, Output& out) {
  out.Number(p.Value(0));
  for (std::size_t i = 1; i < p.Count(); ++i) {
    out.Text(", ");
    out.Number(p.Value(i));
    out.Text(" ");
    out.Number(p.Duration(i) * 1000.0);
    out.Text(" ");
    out.Number(p.Since(i - 1) * 1000.0);
  }
  out.Text("\n");
}

}  // namespace

void WriteBreakpoints(const Series& s, const Selection& kept, Style eStyle, ByteSink& sink) {
  const Points points{s, kept};
  Output out(sink);
  switch (eStyle) {
    case Style::kPlain: Plain(points, out); break;
    case Style::kCsound: Csound(points, out); break;
    case Style::kSuperCollider: SuperCollider(points, out); break;
    case Style::kPd: Pd(points, out); break;
  }
  out.Flush();
}

}  // namespace exports
