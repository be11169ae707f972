// The envelope as text: CSV with times, bare values, JSON.
#include "TextFormats.h"

#include <cassert>

#include "Output.h"
#include "export/Levels.h"

namespace exports {

namespace {

// The number at p, its point a comma when bComma.
template <bool bComma>
char* PutNumber(char* p, double d) {
  // Swapping the point for a comma leaves the length alone, so end stays right: 2.5 becomes 2,5. A
  // number with no point, such as 1e+20, passes unchanged.
  char* end = Output::PutNumber(p, d);
  if constexpr (bComma)
    for (char* c = p; c < end; ++c)
      if (*c == '.') *c = ',';
  return end;
}

char* PutNumber(char* p, double d, bool bComma) {
  return bComma ? PutNumber<true>(p, d) : PutNumber<false>(p, d);
}

// The lines "TIME,VALUE" of the values but the last, which CSV's caller
// writes with its exact time.
template <bool bComma>
void CsvLines(const ValueSource& values, double dOrigin, double dStep, Output& out) {
  // Needs at least one value: for none, Size() - 1 would wrap to the largest 64-bit number.
  const std::uint64_t nLines = values.Size() - 1;
  std::uint64_t k = 0;
  values.ForEachPiece([&](const double* v, std::size_t n) {
    // k runs on across pieces while i restarts in each; stopping at nLines leaves out the last
    // value although its piece holds it.
    for (std::size_t i = 0; i < n && k < nLines; ++i, ++k) {
      // The time comes from k and not from a running sum, so rounding errors don't pile up: origin
      // 1 and step 0.5 give 2.5 at k = 3. One Reserve covers the line: two numbers of at most 32
      // bytes and two single characters fit well within kRoom.
      char* p = PutNumber<bComma>(out.Reserve(), dOrigin + double(k) * dStep);
      *p++ = bComma ? ';' : ',';
      p = PutNumber<bComma>(p, v[i]);
      *p++ = '\n';
      out.Commit(p);
    }
  });
}

}  // namespace

void WriteCsv(const ValueSource& values, double dOrigin, double dStep, double dLast, bool bComma,
              const std::string& yUnit, ByteSink& sink) {
  assert(yUnit.empty() || IsPlainUnit(yUnit));
  Output out(sink);
  out.Text(std::string("time_s") + (bComma ? ";" : ",") + "value" + (yUnit.empty() ? "" : "_" + yUnit) + "\n");
  if (bComma)
    CsvLines<true>(values, dOrigin, dStep, out);
  else
    CsvLines<false>(values, dOrigin, dStep, out);
  double dValue;
  values.Read(values.Size() - 1, 1, &dValue);
  char* p = PutNumber(out.Reserve(), dLast, bComma);
  *p++ = bComma ? ';' : ',';
  p = PutNumber(p, dValue, bComma);
  *p++ = '\n';
  out.Commit(p);
  // Output has no destructor that flushes: without this call the bytes still in its buffer would
  // never reach the sink.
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

void WriteJson(const ValueSource& values, double dOrigin, double dStep, const std::string& yUnit,
               ByteSink& sink) {
  Output out(sink);
  out.Text("{\"origin\":");
  out.Number(dOrigin);
  out.Text(",\"step\":");
  out.Number(dStep);
  assert(yUnit.empty() || IsPlainUnit(yUnit));  // no character that needs an escape
  out.Text(",\"x_unit\":\"s\",\"y_unit\":" + (yUnit.empty() ? std::string("null") : "\"" + yUnit + "\""));
  out.Text(",\"values\":[");
  // Lives outside the pieces, so that the first value of a later piece still gets its comma.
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
