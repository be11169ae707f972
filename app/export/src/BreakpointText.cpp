// Breakpoints as the envelope generators of other programs take them.
#include "BreakpointText.h"

#include "Output.h"

namespace exports {

namespace {

struct Points {
  const Series& s;
  const std::vector<std::size_t>& at;

  double Value(std::size_t i) const { return s.values[at[i]]; }
  double Time(std::size_t i) const { return s.dOrigin + double(at[i]) * s.dStep; }
  // From breakpoint i - 1 to i; from the first to i.
  double Duration(std::size_t i) const { return double(at[i] - at[i - 1]) * s.dStep; }
  double Since(std::size_t i) const { return double(at[i] - at[0]) * s.dStep; }
};

// "time value" lines.
void Plain(const Points& p, Output& out) {
  for (std::size_t i = 0; i < p.at.size(); ++i) {
    char* c = Output::PutNumber(out.Reserve(), p.Time(i));
    *c++ = ' ';
    c = Output::PutNumber(c, p.Value(i));
    *c++ = '\n';
    out.Commit(c);
  }
}

// linseg's arguments: the first level, then duration and level in turn.
void Csound(const Points& p, Output& out) {
  out.Number(p.Value(0));
  for (std::size_t i = 1; i < p.at.size(); ++i) {
    out.Text(", ");
    out.Number(p.Duration(i));
    out.Text(", ");
    out.Number(p.Value(i));
  }
  out.Text("\n");
}

// Env([levels], [durations]).
void SuperCollider(const Points& p, Output& out) {
  out.Text("Env([");
  for (std::size_t i = 0; i < p.at.size(); ++i) {
    if (i > 0) out.Text(", ");
    out.Number(p.Value(i));
  }
  out.Text("], [");
  for (std::size_t i = 1; i < p.at.size(); ++i) {
    if (i > 1) out.Text(", ");
    out.Number(p.Duration(i));
  }
  out.Text("])\n");
}

// One vline~ message: the first level at once, then each segment as
// "level ramp delay", ramp and delay in milliseconds from the message.
void Pd(const Points& p, Output& out) {
  out.Number(p.Value(0));
  for (std::size_t i = 1; i < p.at.size(); ++i) {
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

void WriteBreakpoints(const Series& s, const std::vector<std::size_t>& at, Style eStyle,
                      ByteSink& sink) {
  const Points points{s, at};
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
