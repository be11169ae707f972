// The envelope as text: CSV with times, bare values, JSON.
#include "TextFormats.h"

#include "Output.h"

namespace exports {

namespace {

// The number at p, its point a comma when bComma.
char* PutNumber(char* p, double d, bool bComma) {
  char* end = Output::PutNumber(p, d);
  if (bComma)
    for (char* c = p; c < end; ++c)
      if (*c == '.') *c = ',';
  return end;
}

}  // namespace

void WriteCsv(const Series& s, double dLast, bool bComma, ByteSink& sink) {
  Output out(sink);
  out.Text(bComma ? "time;value\n" : "time,value\n");
  const double* v = s.values.data();
  const std::size_t n = s.values.size();
  for (std::size_t k = 0; k < n; ++k) {
    char* p = out.Reserve();
    p = PutNumber(p, k + 1 == n ? dLast : s.dOrigin + double(k) * s.dStep, bComma);
    *p++ = bComma ? ';' : ',';
    p = PutNumber(p, v[k], bComma);
    *p++ = '\n';
    out.Commit(p);
  }
  out.Flush();
}

void WriteTxt(const Series& s, bool bComma, ByteSink& sink) {
  Output out(sink);
  for (const double v : s.values) {
    char* p = PutNumber(out.Reserve(), v, bComma);
    *p++ = '\n';
    out.Commit(p);
  }
  out.Flush();
}

void WriteJson(const Series& s, ByteSink& sink) {
  Output out(sink);
  out.Text("{\"origin\":");
  out.Number(s.dOrigin);
  out.Text(",\"step\":");
  out.Number(s.dStep);
  out.Text(",\"values\":[");
  for (std::size_t k = 0; k < s.values.size(); ++k) {
    char* p = out.Reserve();
    if (k > 0) *p++ = ',';
    out.Commit(Output::PutNumber(p, s.values[k]));
  }
  out.Text("]}\n");
  out.Flush();
}

}  // namespace exports
