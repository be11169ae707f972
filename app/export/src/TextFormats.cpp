// The envelope as text: CSV with times, bare values, JSON.
#include "TextFormats.h"

#include "Output.h"

namespace exports {

void WriteCsv(const Series& s, ByteSink& sink) {
  Output out(sink);
  out.Text("time,value\n");
  const double* v = s.values.data();
  for (std::size_t k = 0; k < s.values.size(); ++k) {
    char* p = out.Reserve();
    p = Output::PutNumber(p, s.dOrigin + double(k) * s.dStep);
    *p++ = ',';
    p = Output::PutNumber(p, v[k]);
    *p++ = '\n';
    out.Commit(p);
  }
  out.Flush();
}

void WriteTxt(const Series& s, ByteSink& sink) {
  Output out(sink);
  for (const double v : s.values) {
    char* p = Output::PutNumber(out.Reserve(), v);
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
