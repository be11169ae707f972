// Values stretched and shaped as they are read: the values Resample gives
// the whole envelope, from a source read piece by piece, each value read
// about once.
#include <gtest/gtest.h>

#include <cmath>

#include "export/Export.h"
#include "Stretched.h"

namespace {

// The values of a vector, counting those read.
class CountedValues final : public exports::ValueSource {
public:
  explicit CountedValues(const std::vector<double>& v) : m_v(v) {}
  std::uint64_t Size() const override { return m_v.size(); }
  void Read(std::uint64_t k, std::size_t n, double* out) const override {
    EXPECT_LE(k + n, m_v.size());
    std::copy_n(m_v.data() + k, n, out);
    nRead += n;
  }
  mutable std::uint64_t nRead = 0;

private:
  const std::vector<double>& m_v;
};

std::vector<double> ReadAll(const exports::ValueSource& source) {
  std::vector<double> out;
  source.ForEachPiece([&](const double* p, std::size_t n) { out.insert(out.end(), p, p + n); });
  return out;
}

}  // namespace

// Fewer points, the same count, more (across many pieces), and values of
// opposite signs near the largest double, whose differences overflow.
TEST(Stretched, GivesWhatResampleGivesReadingEachValueAboutOnce) {
  std::vector<double> v(10007);
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = std::sin(double(k) * 0.01) * 100 + double(k % 7);
  std::vector<double> huge = {1.7e308, -1.7e308, 1.7e308, 3.0, -1.7e308};
  const struct {
    const std::vector<double>* pValues;
    std::size_t m;
  } cases[] = {{&v, 2}, {&v, 333}, {&v, 10007}, {&v, 49999}, {&huge, 17}, {&huge, 3}};
  for (const auto& c : cases) {
    const CountedValues source(*c.pValues);
    const exports::Stretched stretched(source, c.m);
    ASSERT_EQ(stretched.Size(), c.m);
    EXPECT_EQ(ReadAll(stretched), exports::Resample({*c.pValues, 0.0, 1.0}, int(c.m)).values)
        << c.m;
    // A piece for each point at most when the points are far apart, about
    // every value once when they are close.
    const std::uint64_t n = c.pValues->size();
    EXPECT_LE(source.nRead, std::min<std::uint64_t>(c.m * exports::ValueSource::kPiece, 2 * n + 2 * exports::ValueSource::kPiece))
        << c.m;
  }
}

// Square roots, then shares of a divisor, as the WAV and the tone shape
// their values.
TEST(Shaped, TakesRootsThenDivides) {
  const std::vector<double> v = {4.0, 9.0, 0.25, 0.0};
  const exports::HeldValues source(v);
  EXPECT_EQ(ReadAll(exports::Shaped(source, true, std::nullopt)), (std::vector<double>{2, 3, 0.5, 0}));
  EXPECT_EQ(ReadAll(exports::Shaped(source, true, 3.0)), (std::vector<double>{2.0 / 3, 1, 0.5 / 3, 0}));
  EXPECT_EQ(ReadAll(exports::Shaped(source, false, 4.0)), (std::vector<double>{1, 2.25, 0.0625, 0}));
}
