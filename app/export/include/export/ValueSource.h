// Values read piece by piece, where asked: an envelope in a file, too long
// to hold at once, or values already at hand.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace exports {

class ValueSource {
public:
  virtual ~ValueSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Values k .. k + n - 1 (within Size()) into out. Throws what reading the
  // values throws.
  virtual void Read(std::uint64_t k, std::size_t n, double* out) const = 0;

  // f(pValues, nValues) for consecutive pieces of every value, in order,
  // through one buffer of kPiece values.
  template <class F>
  void ForEachPiece(F&& f) const {
    const std::uint64_t n = Size();
    std::vector<double> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, n)));
    for (std::uint64_t k = 0; k < n; k += kPiece) {
      const auto m = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, n - k));
      Read(k, m, buffer.data());
      f(static_cast<const double*>(buffer.data()), m);
    }
  }

  static constexpr std::size_t kPiece = 4096;  // 32 KiB of values
};

// Values at hand as a ValueSource; they must outlive it.
class HeldValues final : public ValueSource {
public:
  explicit HeldValues(const std::vector<double>& values) : m_values(values) {}
  std::uint64_t Size() const override { return m_values.size(); }
  void Read(std::uint64_t k, std::size_t n, double* out) const override {
    std::copy_n(m_values.data() + k, n, out);
  }

private:
  const std::vector<double>& m_values;
};

}  // namespace exports
