// Internal to the exports: values worked out from others as they are read,
// never held whole: the stretch of a source to more or fewer points, and a
// source's square roots or shares of its largest value.
#pragma once

#include <cmath>
#include <optional>
#include <vector>

#include "export/ValueSource.h"
#include "Stretch.h"

namespace exports {

// The values of a source about one place at hand: reads a piece from the
// place asked on when it lies outside the last piece read. Forward reads,
// as a stretch makes them, read each value about once.
class Window {
public:
  explicit Window(const ValueSource& source) : m_source(source) {}
  double operator[](std::uint64_t k) {
    if (k < m_first || k - m_first >= m_values.size()) Fill(k);
    return m_values[static_cast<std::size_t>(k - m_first)];
  }

private:
  void Fill(std::uint64_t k) {
    m_values.resize(static_cast<std::size_t>(std::min<std::uint64_t>(ValueSource::kPiece, m_source.Size() - k)));
    m_source.Read(k, m_values.size(), m_values.data());
    m_first = k;
  }

  const ValueSource& m_source;
  std::uint64_t m_first = 0;
  std::vector<double> m_values;
};

// The source's values at m points, as Resample gives them.
class Stretched final : public ValueSource {
public:
  Stretched(const ValueSource& source, std::uint64_t m)
      : m_stretch(static_cast<std::size_t>(source.Size()), static_cast<std::size_t>(m)),
        m_window(source), m_m(m) {}
  std::uint64_t Size() const override { return m_m; }
  void Read(std::uint64_t k, std::size_t n, double* out) const override {
    for (std::size_t i = 0; i < n; ++i) out[i] = m_stretch.At(static_cast<std::size_t>(k + i), m_window);
  }

private:
  Stretch m_stretch;
  mutable Window m_window;
  std::uint64_t m_m;
};

// The source's values, their square roots with bRoot, then divided by
// divisor when there is one.
class Shaped final : public ValueSource {
public:
  Shaped(const ValueSource& source, bool bRoot, std::optional<double> divisor)
      : m_source(source), m_bRoot(bRoot), m_divisor(divisor) {}
  std::uint64_t Size() const override { return m_source.Size(); }
  void Read(std::uint64_t k, std::size_t n, double* out) const override {
    m_source.Read(k, n, out);
    if (m_bRoot)
      for (std::size_t i = 0; i < n; ++i) out[i] = std::sqrt(out[i]);
    if (m_divisor)
      for (std::size_t i = 0; i < n; ++i) out[i] /= *m_divisor;
  }

private:
  const ValueSource& m_source;
  bool m_bRoot;
  std::optional<double> m_divisor;
};

}  // namespace exports
