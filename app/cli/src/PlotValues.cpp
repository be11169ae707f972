#include "PlotValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Extremes.h"

namespace cli {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Draw's columns over values 0 .. n-1 at width w: column c ends at value
// trunc(c / xs + 0.5) (at most n-1), xs = float(w / (n-1)), and starts where
// the column before ended. Ends[w] is n-1: the values after the last column
// take part in the scale only.
std::vector<std::int64_t> ColumnEnds(std::int64_t n, int w) {
  const std::int64_t kf = n - 1;
  const float fXs = static_cast<float>(static_cast<double>(w) / static_cast<double>(kf));
  std::vector<std::int64_t> ends(static_cast<std::size_t>(w) + 1);
  for (int c = 0; c < w; ++c) {
    const double dOffset = std::trunc(c / static_cast<double>(fXs) + 0.5);
    ends[static_cast<std::size_t>(c)] =
        dOffset >= static_cast<double>(kf) ? kf : static_cast<std::int64_t>(dOffset);
  }
  ends[static_cast<std::size_t>(w)] = kf;
  return ends;
}

// The finite extremes of the values between two column ends.
struct Span {
  double lo = kInf, hi = -kInf;

  bool Any() const { return lo <= hi; }

  // Adds p[0..n-1]; false when one of them is not finite.
  bool Add(const double* p, std::size_t n) {
    double l, h;
    if (Extremes(p, n, l, h)) {
      if (l < lo) lo = l;
      if (h > hi) hi = h;
      return true;
    }
    for (std::size_t i = 0; i < n; ++i)
      if (std::isfinite(p[i])) {
        if (p[i] < lo) lo = p[i];
        if (p[i] > hi) hi = p[i];
      }
    return false;
  }
};

// Value slots per column in the summary: 4, so that Draw's column ends at
// its width fall on every 4th value exactly (xs = 1/4 is exact in a float).
// A column's first slot repeats the value that ended the column before (Draw
// shares it between the two), the next two hold the finite extremes of the
// values between, and the last repeats the first, which moves no extreme.
// Infinities need no slots of their own: a file that holds any has them
// drawn as NaN, which no extreme takes.
constexpr int kSlots = 4;

class Summary {
public:
  Summary(std::int64_t n, int w) : m_ends(ColumnEnds(n, w)), m_values(kSlots * w + 1) {}

  void Add(const double* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n && m_j < m_ends.size()) {
      const std::int64_t k = m_k + static_cast<std::int64_t>(i);
      const std::int64_t end = m_ends[m_j];
      if (k == end) {
        EndColumns(p[i], k);
        ++i;
        continue;
      }
      // The values up to the next column end, or to the end of this piece.
      const auto nRun = static_cast<std::size_t>(
          std::min<std::int64_t>(end - k, static_cast<std::int64_t>(n - i)));
      if (!m_span.Add(p + i, nRun)) m_out.bAllFinite = false;
      i += nRun;
    }
    m_k += static_cast<std::int64_t>(n);
  }

  PlotValues Take() {
    m_out.values = m_values;
    return std::move(m_out);
  }

private:
  // Value x, at index k, ends column m_j and the empty columns that end on it too.
  void EndColumns(double x, std::int64_t k) {
    if (std::isfinite(x)) Finite(x);
    else m_out.bAllFinite = false;
    if (m_j == 0) m_out.bFirstFinite = std::isfinite(x);
    for (; m_j < m_ends.size() && m_ends[m_j] == k; ++m_j) {
      if (m_j > 0) PutSpan(static_cast<int>(m_j));
      m_values[kSlots * static_cast<int>(m_j)] = x;
    }
  }

  void Finite(double x) {
    if (!m_out.bAnyFinite || x < m_out.dMin) m_out.dMin = x;
    if (!m_out.bAnyFinite || x > m_out.dMax) m_out.dMax = x;
    m_out.bAnyFinite = true;
  }

  // The slots of column j from the values between the ends of j - 1 and j.
  void PutSpan(int j) {
    const int base = kSlots * (j - 1);
    const double s = m_values[base];
    const double slots[kSlots - 1] = {m_span.Any() ? m_span.hi : s,
                                      m_span.Any() ? m_span.lo : s, s};
    for (int i = 0; i < kSlots - 1; ++i) m_values[base + 1 + i] = slots[i];
    if (m_span.Any()) Finite(m_span.lo), Finite(m_span.hi);
    m_span = Span();
  }

  std::vector<std::int64_t> m_ends;
  blk::Block m_values;
  PlotValues m_out;
  Span m_span;
  std::size_t m_j = 0;   // the next column end to reach
  std::int64_t m_k = 0;  // the index of the current piece's first value
};

// The whole file, with the same account of its values.
PlotValues ReadWhole(const io::EnvelopeReader& file) {
  PlotValues out;
  out.values = io::ReadEnvelopeFile(file.Path()).values;
  blk::Block& b = out.values;
  for (int k = 0; k < b.GetSize(); ++k) {
    const double x = b[k];
    if (!std::isfinite(x)) {
      out.bAllFinite = false;
      if (k == 0) out.bFirstFinite = false;
      continue;
    }
    if (!out.bAnyFinite || x < out.dMin) out.dMin = x;
    if (!out.bAnyFinite || x > out.dMax) out.dMax = x;
    out.bAnyFinite = true;
  }
  return out;
}

}  // namespace

PlotValues ReadPlotValues(const io::EnvelopeReader& file, int iWidth) {
  const std::int64_t n = file.Count();
  PlotValues out;
  // A half-domain file takes its scale from its first half, which the
  // summary does not keep apart; it is read whole, as are files the summary
  // would not make smaller.
  if (file.Header().GetDomain() == blk::dmHalf || n <= std::int64_t{kSlots} * iWidth + 1) {
    out = ReadWhole(file);
  } else {
    Summary summary(n, iWidth);
    file.ForEachPiece(0, n, [&](const double* p, std::size_t m) { summary.Add(p, m); });
    out = summary.Take();
  }
  if (!out.bAllFinite)
    for (int k = 0; k < out.values.GetSize(); ++k)
      if (std::isinf(out.values[k])) out.values[k] = std::numeric_limits<double>::quiet_NaN();
  return out;
}

}  // namespace cli
