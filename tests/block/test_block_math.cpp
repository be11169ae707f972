/*
 * Checks the arithmetic of a Block: scalar and element-wise operators, in-place transforms,
 * extremes, sums and statistics. Small Blocks with hand-computed results cover the ordinary cases,
 * and a plain scan serves as reference for the fast extreme search on random data. Three outcomes
 * of bad input are kept apart: a size or range violation ends the process with exit code 3, an
 * empty count throws FloatingPointError, and a zero divisor in /= gives 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "BlockTestUtil.h"
#include "block/FindMaxMin.h"

using ::testing::ExitedWithCode;
using D = std::vector<double>;

TEST(BlockMath, FillAndScalarOperations) {
  blk::Block b(5);
  b.Fill(7.5, 2, -1);
  EXPECT_EQ(Values(b), D({0, 0, 7.5, 7.5, 7.5}));
  b += 1.0;
  EXPECT_EQ(Values(b), D({1, 1, 8.5, 8.5, 8.5}));
  b *= 2.0;
  EXPECT_EQ(Values(b), D({2, 2, 17, 17, 17}));
  // The operand is 2 on entry and must be read once: if the updated b[0] were used, the second
  // element would become 2 + 4 = 6 instead of 4.
  b += b[0];  // the operand may be an element of the Block itself
  EXPECT_EQ(Values(b), D({4, 4, 19, 19, 19}));
}

TEST(BlockMath, ElementWiseOperators) {
  blk::Block a = MakeBlock({1, 2, 3});
  a += MakeBlock({10, 20, 30});
  EXPECT_EQ(Values(a), D({11, 22, 33}));
  a -= MakeBlock({1, 2, 3});
  EXPECT_EQ(Values(a), D({10, 20, 30}));

  blk::Block q = MakeBlock({6, 6, 6});
  q /= MakeBlock({3, 0.0, -0.0});
  EXPECT_EQ(Values(q), D({2, 0, 0}));
  EXPECT_FALSE(std::signbit(q[2]));
}

TEST(BlockMath, ComplexProductOnlyWhenBothAreComplex) {
  blk::Block a, b;
  SetDomain(a, 4, blk::dmComp);
  SetDomain(b, 4, blk::dmComp);
  for (int k = 0; k < 4; ++k) a[k] = k + 1, b[k] = k + 5;
  a *= b;
  // The first half holds real parts, the second imaginary ones: (1+3i)(5+7i) = -16+22i fills
  // elements 0 and 2.
  EXPECT_EQ(Values(a), D({-16, -20, 22, 40}));

  blk::Block plain = MakeBlock({1, 2, 3, 4});
  plain *= b;
  EXPECT_EQ(Values(plain), D({5, 12, 21, 32}));

  blk::Block odd, odd2;
  SetDomain(odd, 5, blk::dmComp);
  SetDomain(odd2, 5, blk::dmComp);
  for (int k = 0; k < 5; ++k) odd[k] = k + 1, odd2[k] = 2;
  odd *= odd2;
  EXPECT_EQ(odd[4], 5.0);  // the odd last element belongs to neither half
}

TEST(BlockMathDeath, OperandOfAnotherSize) {
  const blk::Block three(3), two(2);
  const struct {
    void (*op)(blk::Block&, const blk::Block&);
    const char* line;
  } cases[] = {
      {[](blk::Block& a, const blk::Block& b) { a += b; }, "89"},
      {[](blk::Block& a, const blk::Block& b) { a -= b; }, "97"},
      {[](blk::Block& a, const blk::Block& b) { a *= b; }, "105"},
      {[](blk::Block& a, const blk::Block& b) { a /= b; }, "131"},
  };
  for (const auto& c : cases) {
    blk::Block a(3);
    EXPECT_EXIT(c.op(a, two), ExitedWithCode(3),
                std::string("Assertion failed: m_iSize==bOper.m_iSize, file Block.cpp, line ") +
                    c.line);
  }
}

TEST(BlockMath, SignedSqrtDbToPowerDiff) {
  blk::Block s = MakeBlock({4, -9, 0, -0.0});
  s.SignedSqrt();
  EXPECT_EQ(Values(s), D({2, -3, 0, 0}));
  EXPECT_TRUE(std::signbit(s[3]));

  blk::Block p = MakeBlock({0, 10, 20, -10, 3});
  p.DbToPower();
  // 10^(0.1 x 3) is 10^0.30000000000000004: 1.99526231496887970... to 20 digits.
  EXPECT_EQ(Values(p), D({1, 10, 100, 0.1, 1.9952623149688797}));

  // Differences are between input values, 9 - 4 = 5, so an in-place pass must not read a neighbour
  // it has already replaced. The first element becomes 0, except that a lone element stays as it
  // is.
  const struct {
    D in, out;
  } diffs[] = {{{1, 4, 9, 16}, {0, 3, 5, 7}}, {{5}, {5}}, {{2, 2}, {0, 0}}, {{}, {}}};
  for (const auto& c : diffs) {
    blk::Block d(static_cast<int>(c.in.size()));
    for (size_t k = 0; k < c.in.size(); ++k) d[int(k)] = c.in[k];
    d.Diff();
    EXPECT_EQ(Values(d), c.out);
  }
}

TEST(BlockMath, FindMaxMinTakesFirstOccurrences) {
  blk::Block b = MakeBlock({3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5});
  blk::MaxMin m = b.FindMaxMin(0, -1);
  EXPECT_EQ(m.dMax, 9);
  EXPECT_EQ(m.iMax, 5);
  EXPECT_EQ(m.dMin, 1);
  EXPECT_EQ(m.iMin, 1);

  EXPECT_EQ(MakeBlock({2, 7, 7}).FindMaxMin(0, -1).iMax, 1);
  m = MakeBlock({4, 4, 4}).FindMaxMin(0, -1);
  EXPECT_EQ(m.iMax, 0);
  EXPECT_EQ(m.iMin, 0);

  blk::Block ten(10);
  for (int k = 0; k < 10; ++k) ten[k] = k * k;
  // A range ending before its start is reduced to the start element, and the reported index counts
  // from the Block's beginning, not the range's.
  m = ten.FindMaxMin(5, 2);
  EXPECT_EQ(m.dMax, 25);
  EXPECT_EQ(m.dMin, 25);
  EXPECT_EQ(m.iMax, 5);
  EXPECT_EQ(m.iMin, 5);
  m = ten.FindMaxMin(4, 4);
  EXPECT_EQ(m.dMax, 16);
  EXPECT_EQ(m.iMin, 4);
}

// The plain scan of the definition, to compare the fast one against.
static blk::MaxMin PlainMaxMin(const double* v, int kd, int kf) {
  blk::MaxMin r{v[kd], v[kd], kd, kd};
  for (int k = kd + 1; k <= kf; ++k) {
    // Strict comparisons keep the first of equal values. A NaN compares false, so it is passed
    // over later in the range but sticks when it is the first element. The else loses nothing,
    // because a value below the minimum cannot exceed the maximum.
    if (v[k] < r.dMin) r.dMin = v[k], r.iMin = k;
    else if (v[k] > r.dMax) r.dMax = v[k], r.iMax = k;
  }
  return r;
}

TEST(BlockMath, FastFindMaxMinMatchesThePlainScan) {
  std::mt19937 rng(7);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 1 + static_cast<int>(rng() % 5000);
    D v(static_cast<std::size_t>(n));
    // Few distinct values, so ties and signed zeros are common; NaNs too.
    for (double& x : v) {
      const auto r = rng() % 11;
      // The remainder is converted to int before 4 is subtracted; in unsigned arithmetic 0 - 4
      // would wrap to a huge value.
      x = r == 0 ? nan : r == 1 ? -0.0 : r == 2 ? 0.0 : double(int(rng() % 9) - 4);
    }
    const int kd = static_cast<int>(rng() % v.size());
    // n - kd is at least 1, so the modulo is defined and kf stays between kd and n - 1.
    const int kf = kd + static_cast<int>(rng() % static_cast<std::size_t>(n - kd));
    const blk::MaxMin want = PlainMaxMin(v.data(), kd, kf), got = blk::FindMaxMin(v.data(), kd, kf);
    ASSERT_EQ(got.iMax, want.iMax) << trial;
    ASSERT_EQ(got.iMin, want.iMin) << trial;
    ASSERT_EQ(std::signbit(got.dMin), std::signbit(want.dMin)) << trial;
    ASSERT_TRUE(got.dMin == want.dMin || (std::isnan(got.dMin) && std::isnan(want.dMin)));
    ASSERT_TRUE(got.dMax == want.dMax || (std::isnan(got.dMax) && std::isnan(want.dMax)));
  }
}

TEST(BlockMath, SumMeanStdDevRemoveMean) {
  blk::Block b = MakeBlock({1, 2, 3, 6});
  EXPECT_EQ(b.Sum(1, 2), 5);
  EXPECT_EQ(b.Mean(0, -1), 3);
  b.RemoveMean();
  EXPECT_EQ(Values(b), D({-2, -1, 0, 3}));

  // The textbook set: squared deviations 32 over 7 degrees of freedom, sqrt(32/7).
  EXPECT_EQ(MakeBlock({2, 4, 4, 4, 5, 5, 7, 9}).StdDev(0, -1), 2.138089935299395);

  // The order of the sum is fixed: ascending, one rounding per step.
  blk::Block order = MakeBlock({1e16, 1, -1e16, 1});
  // 1e16 + 1 rounds back to 1e16, cancelling leaves 0, and the last 1 remains. Pairing the large
  // values first would give 2.
  EXPECT_EQ(order.Sum(0, -1), 1.0);

  blk::Block half;
  SetDomain(half, 10, blk::dmHalf);
  for (int k = 0; k < 10; ++k) half[k] = k;
  EXPECT_EQ(half.Mean(0, -1), 2.0);  // elements 0 to 4
  half.RemoveMean();                 // subtracted from all ten
  EXPECT_EQ(half[9], 7.0);
}

TEST(BlockMath, EmptyCountsAreFloatingPointFaults) {
  blk::Block b = MakeBlock({1, 2, 3});
  // From 2 to 1 there are 1 - 2 + 1 = 0 elements, and the StdDev of one element divides by n - 1 =
  // 0.
  EXPECT_THROW(b.Mean(2, 1), blk::FloatingPointError);
  EXPECT_THROW(b.StdDev(1, 1), blk::FloatingPointError);
  try {
    b.Mean(2, 1);
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no elements"), std::string::npos);
  }
}

TEST(BlockMathDeath, RangesOutsideTheBlock) {
  blk::Block empty;
  EXPECT_EXIT(empty.Sum(0, -1), ExitedWithCode(3), "line 211");
  EXPECT_EXIT(empty.FindMaxMin(0, -1), ExitedWithCode(3), "line 211");
  EXPECT_EXIT(empty.Mean(0, -1), ExitedWithCode(3), "line 211");
  blk::Block b(4);
  // Ranges that pass the documented rule but leave the array.
  EXPECT_EXIT(b.Fill(1.0, 2, 9), ExitedWithCode(3), "range ends beyond the Block");
  // Both ends are below the size of 4, so the general range rule lets -3 through and a separate
  // check has to stop it.
  EXPECT_EXIT(b.Sum(-3, 2), ExitedWithCode(3), "range starts before the Block");
  EXPECT_EXIT(b.FindMaxMin(1, 4), ExitedWithCode(3), "range ends beyond the Block");
}
