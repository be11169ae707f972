// Breakpoints as the envelope generators of other programs take them.
#include "app/export/BreakpointText.h"

#include "app/export/Output.h"

namespace exports {

namespace {

// "time value" lines.
void Plain(const std::vector<Breakpoint>& points, Output& out) {
  for (const Breakpoint& b : points) {
    char* p = Output::PutNumber(out.Reserve(), b.dTime);
    *p++ = ' ';
    p = Output::PutNumber(p, b.dValue);
    *p++ = '\n';
    out.Commit(p);
  }
}

// linseg's arguments: the first level, then duration and level in turn.
void Csound(const std::vector<Breakpoint>& points, Output& out) {
  out.Number(points[0].dValue);
  for (std::size_t k = 1; k < points.size(); ++k) {
    out.Text(", ");
    out.Number(points[k].dTime - points[k - 1].dTime);
    out.Text(", ");
    out.Number(points[k].dValue);
  }
  out.Text("\n");
}

// Env([levels], [durations]).
void SuperCollider(const std::vector<Breakpoint>& points, Output& out) {
  out.Text("Env([");
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (k > 0) out.Text(", ");
    out.Number(points[k].dValue);
  }
  out.Text("], [");
  for (std::size_t k = 1; k < points.size(); ++k) {
    if (k > 1) out.Text(", ");
    out.Number(points[k].dTime - points[k - 1].dTime);
  }
  out.Text("])\n");
}

// One vline~ message: the first level at once, then each segment as
// "level ramp delay", ramp and delay in milliseconds from the message.
void Pd(const std::vector<Breakpoint>& points, Output& out) {
  out.Number(points[0].dValue);
  for (std::size_t k = 1; k < points.size(); ++k) {
    out.Text(", ");
    out.Number(points[k].dValue);
    out.Text(" ");
    out.Number((points[k].dTime - points[k - 1].dTime) * 1000.0);
    out.Text(" ");
    out.Number((points[k - 1].dTime - points[0].dTime) * 1000.0);
  }
  out.Text("\n");
}

}  // namespace

void WriteBreakpoints(const std::vector<Breakpoint>& points, Style eStyle, ByteSink& sink) {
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
