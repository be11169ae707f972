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

void WriteCsv(const ValueSource& values, double dOrigin, double dStep, double dLast, bool bComma,
              ByteSink& sink) {
  Output out(sink);
  out.Text(bComma ? "time;value\n" : "time,value\n");
  const std::uint64_t nValues = values.Size();
  std::uint64_t k = 0;
  values.ForEachPiece([&](const double* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, ++k) {
      char* p = out.Reserve();
      p = PutNumber(p, k + 1 == nValues ? dLast : dOrigin + double(k) * dStep, bComma);
      *p++ = bComma ? ';' : ',';
      p = PutNumber(p, v[i], bComma);
      *p++ = '\n';
      out.Commit(p);
    }
  });
  out.Flush();
}

void WriteTxt(const ValueSource& values, bool bComma, ByteSink& sink) {
  Output out(sink);
  values.ForEachPiece([&](const double* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      char* p = PutNumber(out.Reserve(), v[i], bComma);
      *p++ = '\n';
      out.Commit(p);
    }
  });
  out.Flush();
}

void WriteJson(const ValueSource& values, double dOrigin, double dStep, ByteSink& sink) {
  Output out(sink);
  out.Text("{\"origin\":");
  out.Number(dOrigin);
  out.Text(",\"step\":");
  out.Number(dStep);
  out.Text(",\"values\":[");
  bool bFirst = true;
  values.ForEachPiece([&](const double* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      char* p = out.Reserve();
      if (!bFirst) *p++ = ',';
      bFirst = false;
      out.Commit(Output::PutNumber(p, v[i]));
    }
  });
  out.Text("]}\n");
  out.Flush();
}

}  // namespace exports
