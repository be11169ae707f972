/*
 * Checks the spectral side of Block: Hann smoothing, decibel conversion, gap filling, histograms,
 * polar conversion and convolution, with Log2 and SmoothStep as helpers. A complex Block keeps its
 * real parts in the first half and its imaginary parts in the second, and several tests rely on
 * that split. Histogram and Convolve are also compared bit for bit with plain loops kept here, so
 * the order of additions in those loops is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "BlockTestUtil.h"
#include "SpectralTestUtil.h"
#include "block/SmoothStep.h"
#include "block/Spectral.h"

using ::testing::ExitedWithCode;
using D = std::vector<double>;

namespace {

// Makes b a dmComp Block holding the real parts re and the imaginary parts im
// (a copy would lose the domain).
void SetComplex(blk::Block& b, const D& re, const D& im) {
  // re and im need equal lengths, because the split lies at half the size. SetDomain also sets
  // that size, so it must come before the elements are written.
  SetDomain(b, static_cast<int>(re.size() + im.size()), blk::dmComp);
  int k = 0;  // the real parts first, then the imaginary ones
  for (double x : re) b[k++] = x;
  for (double x : im) b[k++] = x;
}

}  // namespace

TEST(Log2, PowersOfTwo) {
  EXPECT_EQ(blk::Log2(1), 0);
  EXPECT_EQ(blk::Log2(2), 1);
  EXPECT_EQ(blk::Log2(1024), 10);
  EXPECT_EQ(blk::Log2(1 << 30), 30);
}

TEST(Log2Death, NotAPowerOfTwo) {
  // Beyond 1 << 30 there is no larger power of two in a 32-bit int, so the search has to give up
  // there and fail the check, not shift into the sign bit.
  for (int n : {0, 3, -4, (1 << 30) + 1, std::numeric_limits<int>::max()})
    EXPECT_EXIT(blk::Log2(n), ExitedWithCode(3), AssertPattern("(1 << M) == N", "Block.cpp", 218)) << n;
}

TEST(ApplyHann, SmoothsEachHalfWithoutWrapping) {
  blk::Block b;
  SetComplex(b, {4, 8, 4}, {0, 0, 0});
  b.ApplyHann();
  // An element becomes half itself minus a quarter of its neighbours, with zero outside the half:
  // 8 / 2 - (4 + 4) / 4 = 2, and 4 / 2 - 8 / 4 = 0.
  EXPECT_EQ(Values(b), D({0, 2, 0, 0, 0, 0}));

  blk::Block c;
  SetComplex(c, {1, 0, 0, 0}, {0, 0, 0, 1});
  c.ApplyHann();
  // If the smoothing wrapped round, element 3 would be -0.25 because of the 1 at element 0.
  EXPECT_EQ(Values(c), D({0.5, -0.25, 0, 0, 0, 0, -0.25, 0.5}));

  blk::Block one;
  SetComplex(one, {6}, {-2});
  one.ApplyHann();
  EXPECT_EQ(Values(one), D({3, -1}));

  blk::Block odd;  // the odd last element belongs to neither half
  SetDomain(odd, 3, blk::dmComp);
  odd[0] = 2, odd[1] = 4, odd[2] = 9;
  odd.ApplyHann();
  EXPECT_EQ(Values(odd), D({1, 2, 9}));
}

TEST(ApplyHannDeath, NeedsAComplexBlock) {
  blk::Block b(4);
  EXPECT_EXIT(b.ApplyHann(), ExitedWithCode(3),
              AssertPattern("m_eDomain==dmComp", "Block.cpp", 226));
}

TEST(PowerToDb, ConvertsAndFloorsNonPositiveValues) {
  const struct {
    // Positive values become 10 log10(x). The others take the decibel value of the smallest
    // positive input: in {100, -1, 0.01} that is 0.01, hence -20.
    D in, out;
  } cases[] = {
      {{1000, 0, 10}, {30, 10, 10}},
      {{100, -1, 0.01}, {20, -20, -20}},
      {{0, -5}, {0, -5}},  // no positive value: nothing changes
      // The floor comes from the values on entry, not from converted ones.
      {{2, 0, 100}, {3.010299956639812, 3.010299956639812, 20}},  // 10 log10(2), to 16 digits
      // Values from 1e38 on never give the floor; without one, conversion stops.
      {{1e39, 0, 2e39, -1}, {390, 0, 2e39, -1}},
      {{1e38, 1e39}, {380, 390}},
  };
  for (const auto& c : cases) {
    blk::Block b;
    b.SetSize(static_cast<int>(c.in.size()));
    SetElements(b, c.in);
    b.PowerToDb();
    const D got = Values(b);
    ASSERT_EQ(got.size(), c.out.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_DOUBLE_EQ(got[k], c.out[k]) << k;
  }
  blk::Block nan = MakeBlock({10, std::nan(""), 0.1});  // a NaN is not positive
  nan.PowerToDb();
  EXPECT_EQ(Values(nan), D({10, -10, -10}));
}

TEST(SmoothStep, EasesFromOneAnchorToTheOther) {
  const blk::SmoothStep s(4);
  EXPECT_EQ(s.Value(0, 2, 6), 2.0);
  // The weight is 3t^2 - 2t^3 with t = 1/4, that is 0.15625; times the rise of 4 it adds 0.625.
  EXPECT_EQ(s.Value(1, 2, 6), 2.625);
  EXPECT_EQ(s.Value(2, 2, 6), 4.0);
  EXPECT_EQ(s.Value(4, 2, 6), 6.0);
  // Spans beyond 1290, whose cube no longer fits 32 bits.
  for (int n : {1290, 1291, 100000, std::numeric_limits<int>::max()}) {
    const blk::SmoothStep big(n);
    EXPECT_EQ(big.Value(0, 1, 3), 1.0) << n;
    EXPECT_DOUBLE_EQ(big.Value(n, 1, 3), 3.0) << n;
    // For odd n, n / 2 lies half a step before the middle. The slope there is 1.5 times the rise
    // of 2, so the value falls short by 3 x 1 / (2n) = 1.5 / n.
    EXPECT_NEAR(big.Value(n / 2, 1, 3), 2.0 + (n % 2 ? -1.5 / n : 0.0), 1e-9) << n;
  }
  EXPECT_THROW(blk::SmoothStep(0).Value(0, 1, 2), blk::FloatingPointError);
}

TEST(FillGapsSmooth, FillsGapsBetweenAnchors) {
  // Zeros mark gaps and other values are anchors. Without wrapping, zeros outside the outermost
  // anchors stay. With it, {0, 2, 0, 6, 0, 0} has a gap of span 4 from the 6 at index 3 round to
  // the 2 at index 1, filling indices 4, 5 and 0 with 5.375, 4 and 2.625. A single anchor is its
  // own neighbour, so the Block becomes constant.
  const struct {
    int bCircular;
    D in, out;
  } cases[] = {
      {0, {2, 0, 0, 0, 6}, {2, 2.625, 4, 5.375, 6}},
      {0, {0, 2, 0, 6, 0, 0}, {0, 2, 4, 6, 0, 0}},
      {1, {0, 2, 0, 6, 0, 0}, {2.625, 2, 4, 6, 5.375, 4}},
      {1, {0, 4, 0, 0}, {4, 4, 4, 4}},
      {1, {4, 0, 0, 0}, {4, 4, 4, 4}},
      {1, {0, 0, 0, 4}, {4, 4, 4, 4}},
      {1, {6, 0, 0, 2}, {6, 6 + -28.0 / 27, 6 + -80.0 / 27, 2}},  // no gap across the end
      {0, {0, 0, 0}, {0, 0, 0}},
      {1, {0, 0, 0}, {0, 0, 0}},
      {1, {-3}, {-3}},
  };
  for (const auto& c : cases) {
    blk::Block b;
    b.SetSize(static_cast<int>(c.in.size()));
    SetElements(b, c.in);
    b.FillGapsSmooth(c.bCircular);
    EXPECT_EQ(Values(b), c.out) << "circular " << c.bCircular << ", first " << c.in[0];
  }
  blk::Block empty;
  EXPECT_EQ(empty.FillGapsSmooth(1).GetSize(), 0);
}

TEST(FillGapsSmooth, LongGapsStaySmooth) {
  const int n = 5001;  // a span of 5000, beyond the 32-bit cube
  blk::Block b(n);
  b[0] = 1, b[n - 1] = 3;
  b.FillGapsSmooth(0);
  EXPECT_DOUBLE_EQ(b[2500], 2.0);
  for (int k = 1; k < n; ++k) ASSERT_GE(b[k], b[k - 1]) << k;
}

TEST(Histogram, CountsIntoClampedBins) {
  blk::Block bins(4);
  blk::Block x = MakeBlock({-1, 0.5, 3.99, 7});
  EXPECT_EQ(&x.Histogram(bins, 0, -1), &bins);
  EXPECT_EQ(Values(bins), D({2, 0, 0, 2}));
  x.Histogram(bins, 1, 2);  // counts add up over calls
  EXPECT_EQ(Values(bins), D({3, 0, 0, 3}));

  // Bin b counts from o + b s up to o + (b + 1) s; NaN counts nowhere.
  blk::Block shifted(3);
  shifted.Origin() = 10.0;
  shifted.Step() = 0.5;
  MakeBlock({10.0, 10.49, 10.5, 11.0, std::nan(""), 9.0, 1e300, -INFINITY, INFINITY})
      .Histogram(shifted, 0, -1);
  // The bins start at 10, 10.5 and 11: the first takes 10.0, 10.49 and the clamped 9.0 and
  // -INFINITY, the last 11.0, 1e300 and INFINITY.
  EXPECT_EQ(Values(shifted), D({4, 1, 3}));
  EXPECT_EQ(shifted.Origin(), 10.0);
  EXPECT_EQ(shifted.Step(), 0.5);

  blk::Block half;  // an open range of a dmHalf Block covers its first half
  SetDomain(half, 6, blk::dmHalf);
  blk::Block one(1);
  half.Histogram(one, 0, -1);
  EXPECT_EQ(one[0], 3.0);

  blk::Block flat(2);
  flat.Step() = 0.0;
  EXPECT_THROW(x.Histogram(flat, 0, -1), blk::FloatingPointError);
}

TEST(HistogramDeath, RangesAndBins) {
  blk::Block x = MakeBlock({1, 2, 3});
  blk::Block none, bins(2), empty;
  EXPECT_EXIT(x.Histogram(none, 0, -1), ExitedWithCode(3),
              LiteralPattern("Assertion failed: bHist.GetSize()>0 (no bins to count into), file "
                             "Histogram.cpp"));
  EXPECT_EXIT(empty.Histogram(bins, 0, -1), ExitedWithCode(3),
              AssertPattern("iKd<m_iSize && iKf<m_iSize || iKd<iKf", "Block.cpp", 211));
  // 1 < 5 satisfies the second half of the rule quoted above, so the end needs a check of its own.
  EXPECT_EXIT(x.Histogram(bins, 1, 5), ExitedWithCode(3), "range ends beyond the Block");
  EXPECT_EXIT(x.Histogram(bins, -2, 1), ExitedWithCode(3), "range starts before the Block");
}

// The bins written out plainly, one value at a time.
void PlainHistogram(const blk::Block& x, int iKd, int iKf, blk::Block& bins) {
  const double o = bins.Origin(), s = bins.Step(), dLast = bins.GetSize() - 1;
  for (int k = iKd; k <= iKf; ++k) {
    double u = (x.Data()[k] - o) / s;
    // Without this a NaN would fail both comparisons below and reach the conversion to int, which
    // is undefined for it.
    if (std::isnan(u)) continue;
    if (u < 0)
      u = 0;
    else if (u > dLast)
      u = dLast;
    // Clamping comes before the conversion because 1e300 or infinity does not fit an int; what is
    // left is not negative, so truncation rounds down.
    bins[static_cast<int>(u)] += 1.0;
  }
}

TEST(Histogram, FastPathMatchesThePlainLoop) {
  std::mt19937_64 rng(11);
  std::normal_distribution<double> dist(50.0, 40.0);
  blk::Block x(3000);
  for (int k = 0; k < x.GetSize(); ++k) x[k] = dist(rng);
  const double special[] = {std::nan(""), -0.0, INFINITY, -INFINITY, 1e300, 99.999999, 100.0};
  for (int k = 0; k < 7; ++k) x[300 * k + 5] = special[k];
  const auto Bins = [] {
    blk::Block b(100);
    b.Origin() = -0.5;
    b.Step() = 0.75;
    // Fractional starting counts make rounding visible: adding 1.0 repeatedly can end in other
    // last bits than adding a total once.
    for (int k = 0; k < 100; ++k) b[k] = 0.3 * k;  // counts add to what is there
    return b;
  };
  // The last range ends before it starts; both limits lie inside the Block, so the rule accepts it
  // and nothing is counted.
  for (auto [iKd, iKf] : {std::pair{0, -1}, {1, 2998}, {7, 263}, {100, 99}}) {
    blk::Block want = Bins();
    PlainHistogram(x, iKd, iKf < 0 ? x.GetSize() - 1 : iKf, want);
    {
      const char* szPath = VectorPath();
      blk::Block got = Bins();
      x.Histogram(got, iKd, iKf);
      EXPECT_TRUE(SameBits(got, want)) << szPath << ", range " << iKd << ".." << iKf;
    }
  }
}

TEST(TakeMax, KeepsTheLargerValue) {
  blk::Block a = MakeBlock({1, 5, 0.0, -0.0, 2});
  blk::Block op = MakeBlock({3, 2, -0.0, 0.0, std::nan(""), 99});  // a longer operand is fine
  // Replacing only when the operand is strictly greater gives these results: NaN compares false,
  // and zeros of either sign compare equal.
  a.TakeMax(op);
  EXPECT_EQ(Values(a), D({3, 5, 0, 0, 2}));
  EXPECT_FALSE(std::signbit(a[2]));  // equal values keep the Block's own
  EXPECT_TRUE(std::signbit(a[3]));
}

TEST(TakeMaxDeath, ShorterOperand) {
  blk::Block a(3);
  blk::Block op(2);
  EXPECT_EXIT(a.TakeMax(op), ExitedWithCode(3),
              LiteralPattern("Assertion failed: bOper.GetSize()>=m_iSize (operand shorter than "
                             "the Block), file Spectral.cpp"));
}

TEST(Polar, ToPolarGivesMagnitudeAndNegatedArgument) {
  blk::Block z;
  SetComplex(z, {0, -1, 3}, {1, 0, -4});
  z.Origin() = 2.5;
  z.Step() = 0.5;
  blk::Block mag(3), phase(7);
  std::strcpy(mag.GetUnits(), "V");
  z.ToPolar(mag, phase);
  // The phase is minus the argument in degrees: for 0 + 1i the argument is 90 and the phase -90;
  // for 3 - 4i the phase is positive, about 53.13.
  EXPECT_EQ(Values(mag), D({1, 1, 5}));
  EXPECT_EQ(phase[0], -90.0);
  EXPECT_EQ(phase[1], -180.0);
  EXPECT_DOUBLE_EQ(phase[2], std::atan2(4.0, 3.0) * 180 / M_PI);
  EXPECT_STREQ(mag.GetUnits(), "V");  // the right size: not resized
  for (blk::Block* b : {&mag, &phase}) {
    EXPECT_EQ(b->Origin(), 2.5);
    EXPECT_EQ(b->Step(), 0.5);
    EXPECT_EQ(b->GetDomain(), blk::dmTime);
  }
  EXPECT_EQ(z.GetDomain(), blk::dmComp);
}

TEST(Polar, ToPolarOfZeroHasPhaseZero) {
  blk::Block z;
  SetComplex(z, {0.0, -0.0, 0.0, -0.0}, {0.0, 0.0, -0.0, -0.0});
  blk::Block mag, phase;
  // atan2 alone would give plus or minus pi for a real part of -0.0, so a zero value has to be
  // treated as its own case.
  z.ToPolar(mag, phase);
  EXPECT_EQ(Values(mag), D(4, 0.0));
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(phase[k], 0.0) << k;
    EXPECT_FALSE(std::signbit(phase[k])) << k;
  }
}

TEST(Polar, FromPolarAndRoundTrip) {
  blk::Block z(5);
  blk::Block mag = MakeBlock({2}), phase = MakeBlock({90});
  // The target is resized to twice the number of magnitudes, from 5 to 2, and the imaginary part
  // is -2 sin(90 degrees), undoing the sign change of ToPolar.
  z.FromPolar(mag, phase);
  ASSERT_EQ(z.GetSize(), 2);
  EXPECT_EQ(z[0], 1.2246467991473532e-16);  // 2 cos(90 degrees, as the nearest double)
  EXPECT_NEAR(z[0], 1.2e-16, 1e-17);
  EXPECT_EQ(z[1], -2.0);
  EXPECT_EQ(z.GetDomain(), blk::dmTime);  // the caller sets dmComp itself

  blk::Block c;
  SetComplex(c, {1, -3, 0.25, 0}, {2, -0.5, 0, -7});
  blk::Block m, p, back;
  c.ToPolar(m, p);
  back.FromPolar(m, p);
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(back[k], c[k], 1e-14) << k;
}

TEST(PolarDeath, SizesAndAliases) {
  blk::Block z(4), mag(2), phase(3);
  EXPECT_EXIT(z.FromPolar(mag, phase), ExitedWithCode(3),
              AssertPattern("bPhase.GetSize() == nk", "Block.cpp", 531));
  EXPECT_EXIT(z.ToPolar(z, phase), ExitedWithCode(3), "output is the source Block");
  EXPECT_EXIT(mag.FromPolar(mag, mag), ExitedWithCode(3), "input is the target Block");
}

namespace {

// The convolution written out plainly: kernel read through operator[] with
// range checking off, samples outside the Block skipped.
blk::Block PlainConvolve(const blk::Block& in, blk::Block kernel) {
  // With an even length 2h the index h - j reaches 2h, one past the last tap, and that tap counts
  // as zero. Summing from j = -h upwards fixes the rounding that Convolve has to reproduce.
  const int n = in.GetSize(), h = kernel.GetSize() / 2;
  const double* x = in.Data();
  blk::Block out(n);
  kernel.SetCheckRange(false);
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    for (int j = -h; j <= h; ++j)
      if (0 <= i + j && i + j < n) sum += kernel[h - j] * x[i + j];
    out[i] = sum;
  }
  return out;
}

}  // namespace

TEST(Convolve, CentredOnTheMiddleTap) {
  const struct {
    D kernel, out;
  } cases[] = {
      {{1, 2, 3}, {2, 3, 0, 0}},
      {{1, 2}, {2, 0, 0, 0}},
      {{1}, {1, 0, 0, 0}},
      {{}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    blk::Block x = MakeBlock({1, 0, 0, 0});
    blk::Block k;
    k.SetSize(static_cast<int>(c.kernel.size()));
    SetElements(k, c.kernel);
    k.SetCheckRange(false);
    x.Convolve(k, nullptr, nullptr, 0);
    EXPECT_EQ(Values(x), c.out) << c.kernel.size() << " taps";
    EXPECT_TRUE(k.SetCheckRange(true)) << "range checking restored";
  }
  blk::Block ramp = MakeBlock({1, 2, 3, 4, 5});
  blk::Block k = MakeBlock({1, 10, 100});
  ramp.Convolve(k, nullptr, nullptr, 0);
  // Element 1 is 100 x 1 + 10 x 2 + 1 x 3 = 123: the taps are applied in reverse. At the ends the
  // products outside the Block drop out, so element 0 is 10 x 1 + 1 x 2 = 12.
  EXPECT_EQ(Values(ramp), D({12, 123, 234, 345, 450}));
}

TEST(Convolve, ProgressStepsAndStops) {
  blk::Block k = MakeBlock({1, 1, 1});
  {
    Calls c;
    blk::Block x = MakeBlock({1, 2, 3, 4});
    x.Convolve(k, &Count, &c, 0);  // 0 calls: before every element
    EXPECT_EQ(c.n, 4);
    EXPECT_EQ(Values(x), D({3, 6, 9, 7}));
  }
  {
    Calls c;
    blk::Block x(10);
    x.Convolve(k, &Count, &c, 3);  // step 10 / 3 = 3: elements 0, 3, 6, 9
    EXPECT_EQ(c.n, 4);
    Calls d;
    x.Convolve(k, &Count, &d, 20);  // step 0 becomes 1
    EXPECT_EQ(d.n, 10);
  }
  {
    Calls c{0, 0};
    blk::Block x = MakeBlock({1, 2, 3});
    k.SetCheckRange(false);
    // A stop before the first element still has to leave the kernel's checking switched on.
    x.Convolve(k, &Count, &c, 0);
    EXPECT_EQ(Values(x), D({1, 2, 3}));
    EXPECT_TRUE(k.SetCheckRange(true));
  }
  {
    Calls c{0, 2};  // stops before element 4
    blk::Block x = MakeBlock({1, 2, 3, 4, 5, 6, 7});
    x.Convolve(k, &Count, &c, 3);
    // Calls come before elements 0, 2 and 4, and the third one stops. Element 3 is 3 + 4 + 5 = 12
    // from the original values, although element 2 had already become 9, so finished results must
    // not feed later sums.
    EXPECT_EQ(Values(x), D({3, 6, 9, 12, 5, 6, 7}));
  }
}

TEST(Convolve, FastPathMatchesThePlainLoopBitForBit) {
  std::mt19937_64 rng(7);
  std::normal_distribution<double> dist(0.0, 1e3);
  for (int nKernel : {1, 2, 3, 16, 101, 102}) {
    blk::Block kernel(nKernel);
    for (int m = 0; m < nKernel; ++m) kernel[m] = dist(rng);
    if (nKernel > 3) kernel[1] = -0.0;
    // Some Blocks are shorter than the kernel: with 101 taps and 17 samples no element has all its
    // taps inside the Block.
    for (int n : {1, 17, 50, 101, 150, 1000, 1003}) {
      blk::Block x(n);
      // Signed zeros test the start of the sum: 0.0 plus a product of -0.0 is 0.0, while a sum
      // begun with the first product could stay -0.0.
      for (int i = 0; i < n; ++i) x[i] = (i % 13 == 0) ? -0.0 : dist(rng) * (i % 7 + 1e-3);
      const blk::Block want = PlainConvolve(x, kernel);
      {
        const char* szPath = VectorPath();
        blk::Block whole(x);
        whole.Convolve(kernel, nullptr, nullptr, 0);
        EXPECT_TRUE(SameBits(whole, want)) << szPath << ", " << nKernel << " taps, " << n;
        Calls c;
        blk::Block stepped(x);
        stepped.Convolve(kernel, &Count, &c, 7);
        EXPECT_TRUE(SameBits(stepped, want))
            << szPath << ", " << nKernel << " taps, " << n << ", stepped";
      }
    }
  }
}

TEST(ConvolveDeath, ACallbackThatShrinksTheBlockStopsIt) {
  blk::Block x(100), kernel = MakeBlock({1, 2, 1});
  // Convolve checks the size itself after the callback and names the cause, where FilterBlock ends
  // in the range assertion of Block.
  EXPECT_EXIT(x.Convolve(kernel, &Shrink, &x, 4), ExitedWithCode(3),
              LiteralPattern("Assertion failed: iEnd<=m_iSize (the progress callback shrank the "
                             "Block), file Convolve.cpp"));
}
