/*
 * Checks the band filter from a single recurrence section up to whole cascades run over a Block.
 * Design results are judged through PowerResponse, at the peak computed by PeakFrequency and at
 * the band edges. FilterBlock is judged against Tick: after the same Reset both must give
 * identical samples and leave the sections in the same state, also when a progress callback stops
 * the run. Design comes before Reset, Tick and FilterBlock, except where the empty cascade is the
 * subject.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "BlockTestUtil.h"
#include "SpectralTestUtil.h"
#include "block/BandFilter.h"

using ::testing::ExitedWithCode;
using D = std::vector<double>;

namespace {

// The frequency where the band's response peaks (X = 0 of the band mapping).
double PeakFrequency(double dCentre, double dHalfWidth) {
  // The constant is 2 pi. For centre 0.1 and half-width 0.05 this is acos(0.80902 x 0.95106) / 2
  // pi = 0.110272, slightly above the centre; at centre 0.25 the first cosine vanishes and peak
  // and centre agree.
  const double c = std::cos(6.283185307179586 * dCentre) * std::cos(6.283185307179586 * dHalfWidth);
  return std::acos(c) / 6.283185307179586;
}

double Response(const blk::BandFilter& f, double dFreq) {
  return blk::PowerResponse(f.GetA1(), f.GetA2(), f.GetSections(), f.GetGain(), dFreq);
}

// The distribution's output may differ between standard libraries, so the tests using this compare
// two computations on the same data, not stored numbers.
blk::Block Noise(int n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> dist;
  blk::Block b(n);
  for (int i = 0; i < n; ++i) b[i] = dist(rng);
  return b;
}

}  // namespace

TEST(FilterSection, TickRunsTheRecurrence) {
  blk::FilterSection s;
  // The arguments are a1, a2 and the gain g in y = g x - a1 y1 - a2 y2, where y1 and y2 are the
  // last two outputs.
  s.SetCoefficients(-0.5, 0.25, 2.0);
  s.Clear();
  EXPECT_EQ(s.Tick(1.0), 2.0);  // 2
  EXPECT_EQ(s.Tick(0.0), 1.0);  // 0 + 0.5 * 2
  EXPECT_EQ(s.Tick(0.0), 0.0);  // 0.5 * 1 - 0.25 * 2
  s.SetCoefficients(0.0, 0.0, 1.0);  // keeps the state
  EXPECT_EQ(s.Tick(3.0), 3.0);
}

TEST(BandFilter, SecondOrderDesignAndImpulseResponse) {
  blk::BandFilter f;
  f.Design(0.1, 0.05, 2);
  ASSERT_EQ(f.GetSections(), 1);
  EXPECT_NEAR(f.GetA1()[0], -1.13605, 1e-5);
  EXPECT_NEAR(f.GetA2()[0], 0.585102, 1e-6);
  EXPECT_NEAR(f.GetGain(), 0.277873, 1e-6);
  EXPECT_NEAR(PeakFrequency(0.1, 0.05), 0.110272, 1e-6);
  EXPECT_NEAR(Response(f, PeakFrequency(0.1, 0.05)), 1.0, 1e-12);

  // Follows from the three values above: the second sample is 1.13605 x 0.277873 = 0.315679, the
  // third 1.13605 x 0.315679 - 0.585102 x 0.277873 = 0.196043.
  const D want = {0.277873, 0.315679, 0.196043, 0.0380113};
  f.Reset();
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(f.Tick(i == 0 ? 1.0 : 0.0), want[i], 1e-6) << i;
  blk::Block impulse = MakeBlock({1, 0, 0, 0});
  f.FilterBlock(impulse, nullptr, nullptr, 0);  // resets by itself
  const D got = Values(impulse);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
}

TEST(BandFilter, EighthOrderResponseAtCentreAndEdges) {
  blk::BandFilter f;
  f.Design(0.1, 0.02, 8);
  ASSERT_EQ(f.GetSections(), 4);
  const double f0 = PeakFrequency(0.1, 0.02);
  EXPECT_NEAR(f0, 0.101715, 1e-6);
  EXPECT_NEAR(Response(f, f0), 1.0, 1e-12);
  EXPECT_NEAR(Response(f, 0.08), 0.5, 1e-9);
  EXPECT_NEAR(Response(f, 0.12), 0.5, 1e-9);
  // The skirts are uneven: 0.06 below the centre passes about eight times as much as 0.05 above
  // it.
  EXPECT_NEAR(Response(f, 0.04), 0.0015, 0.00001);
  EXPECT_NEAR(Response(f, 0.15), 0.00019, 0.000002);
}

TEST(BandFilter, ExchangingTheFrequenciesGivesTheSameDesign) {
  blk::BandFilter a, b;
  a.Design(0.1, 0.02, 8);
  // Swapped, the edges are -0.08 and 0.12, and a real filter responds alike at -0.08 and 0.08, so
  // the band is the same.
  b.Design(0.02, 0.1, 8);
  ASSERT_EQ(b.GetSections(), 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(a.GetA1()[k], b.GetA1()[k]) << k;
    EXPECT_EQ(a.GetA2()[k], b.GetA2()[k]) << k;
  }
  EXPECT_EQ(a.GetGain(), b.GetGain());
}

// Bands on either side of a quarter of the sampling rate, and centred on it:
// the response is 1 at its peak and one half at both edges.
TEST(BandFilter, UnitPeakForEveryBand) {
  const struct {
    double dCentre, dHalfWidth;
    int Power;
  } cases[] = {{0.3, 0.1, 6}, {0.2, 0.1, 6}, {0.25, 0.05, 4}, {0.25, 0.005, 2}, {0.4, 0.05, 10}};
  for (const auto& c : cases) {
    blk::BandFilter f;
    f.Design(c.dCentre, c.dHalfWidth, c.Power);
    const double f0 = PeakFrequency(c.dCentre, c.dHalfWidth);
    EXPECT_NEAR(Response(f, f0), 1.0, 1e-9) << c.dCentre;
    EXPECT_NEAR(Response(f, c.dCentre - c.dHalfWidth), 0.5, 1e-6) << c.dCentre;
    EXPECT_NEAR(Response(f, c.dCentre + c.dHalfWidth), 0.5, 1e-6) << c.dCentre;
    double dPeak = 0.0;
    for (int i = 1; i < 5000; ++i) dPeak = std::max(dPeak, Response(f, i * 0.5 / 5000));
    EXPECT_LE(dPeak, 1.0 + 1e-9) << c.dCentre;
  }
}

TEST(BandFilter, OrdersAndTheEmptyCascade) {
  blk::BandFilter four, five, big;
  four.Design(0.1, 0.05, 4);
  // An odd order is rounded down: 5 gives the two sections of order 4.
  five.Design(0.1, 0.05, 5);
  ASSERT_EQ(five.GetSections(), 2);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(four.GetA1()[k], five.GetA1()[k]);
  EXPECT_EQ(four.GetGain(), five.GetGain());
  big.Design(0.2, 0.03, 80);
  EXPECT_EQ(big.GetSections(), 40);
  EXPECT_NEAR(Response(big, PeakFrequency(0.2, 0.03)), 1.0, 1e-9);

  blk::BandFilter fresh;  // before any Design: no sections
  EXPECT_EQ(fresh.GetSections(), 0);
  EXPECT_EQ(fresh.Tick(2.5), 2.5);
  for (int Power : {1, 0, -3}) {
    blk::BandFilter f;
    // The first Design leaves three sections and a gain, so the second must discard them to reach
    // the pass-through state.
    f.Design(0.1, 0.05, 6);
    f.Design(0.1, 0.05, Power);
    EXPECT_EQ(f.GetSections(), 0) << Power;
    EXPECT_EQ(f.GetGain(), 1.0) << Power;
    blk::Block b = MakeBlock({1, -2, 3});
    f.FilterBlock(b, nullptr, nullptr, 0);
    EXPECT_EQ(Values(b), D({1, -2, 3})) << Power;
  }
}

TEST(BandFilterDeath, DesignContracts) {
  blk::BandFilter f;
  EXPECT_EXIT(f.Design(0.1, 0.05, 81), ExitedWithCode(3),
              AssertPattern("Power<= 2*Max_Filter_Power", "Block.cpp", 775));
  EXPECT_EXIT(f.Design(0.1, 0.0, 4), ExitedWithCode(3), AssertPattern("0", "Block.cpp", 794));
  EXPECT_EXIT(f.Design(0.0, 0.1, 4), ExitedWithCode(3), AssertPattern("0", "Block.cpp", 794));
}

TEST(PowerResponse, PoleOnTheUnitCircleIsAFault) {
  const double a1 = -2.0, a2 = 1.0;  // a double pole at z = 1
  // At frequency 0 the denominator is 1 - 2 + 1 = 0. With no sections the result is 1 and the gain
  // of 3 plays no part.
  EXPECT_THROW(blk::PowerResponse(&a1, &a2, 1, 1.0, 0.0), blk::FloatingPointError);
  EXPECT_EQ(blk::PowerResponse(&a1, &a2, 0, 3.0, 0.0), 1.0);  // no sections
}

TEST(FilterBlock, ProgressResetAndStop) {
  blk::BandFilter f;
  f.Design(0.1, 0.05, 4);
  blk::Block empty;
  Calls never;
  f.FilterBlock(empty, &Count, &never, 0);
  EXPECT_EQ(never.n, 0);

  // Stopped at once: the Block is unchanged, but the filter was reset.
  f.Tick(1.0);
  blk::Block b = MakeBlock({1, 2, 3});
  Calls stop{0, 0};
  f.FilterBlock(b, &Count, &stop, 0);
  EXPECT_EQ(Values(b), D({1, 2, 3}));
  blk::BandFilter g;
  g.Design(0.1, 0.05, 4);
  g.Reset();
  EXPECT_EQ(f.Tick(1.0), g.Tick(1.0));

  Calls every;
  blk::Block c(5);
  f.FilterBlock(c, &Count, &every, 0);
  EXPECT_EQ(every.n, 5);
}

TEST(FilterBlock, CallsResetThroughTheVirtualTable) {
  struct Counted : blk::BandFilter {
    int nResets = 0;
    void Reset() override {
      ++nResets;
      blk::BandFilter::Reset();
    }
  } f;
  f.Design(0.1, 0.05, 2);
  blk::Block b(4);
  f.FilterBlock(b, nullptr, nullptr, 0);
  EXPECT_EQ(f.nResets, 1);
}

// The interleaved block loop against Tick, sample by sample: the same bits,
// also when stopped part way, and the sections end in the same state.
TEST(FilterBlock, MatchesTickBitForBit) {
  {
    const char* szPath = VectorPath();
    for (int Power : {2, 4, 6, 14, 40, 79, 80}) {
      blk::BandFilter f;
      f.Design(0.13, 0.04, Power);
      // The set includes Blocks shorter than the cascade: 39 samples against the 40 sections of
      // order 80.
      for (int n : {1, 3, 39, 80, 81, 200, 4099}) {
        const blk::Block x = Noise(n, unsigned(n + Power));
        blk::Block want(x);
        f.Reset();
        for (int i = 0; i < n; ++i) want[i] = f.Tick(want[i]);
        // One further sample depends on the remembered outputs, so equal results here indicate
        // equal section states.
        const double dNextWant = f.Tick(0.5);
        const std::string where =
            std::string(szPath) + ", order " + std::to_string(Power) + ", " + std::to_string(n);

        for (int nCalls : {-1, 1, 3, 50}) {
          blk::Block got(x);
          Calls c;
          if (nCalls < 0)
            f.FilterBlock(got, nullptr, nullptr, 0);
          else
            f.FilterBlock(got, &Count, &c, nCalls);
          EXPECT_TRUE(SameBits(got, want)) << where << " samples, " << nCalls << " calls";
          EXPECT_EQ(f.Tick(0.5), dNextWant) << where;
        }

        // Stopped before sample i: 0 .. i-1 filtered, the rest as it was, and
        // the sections go on from sample i.
        blk::Block part(x);
        Calls stop{0, 2};
        f.FilterBlock(part, &Count, &stop, 3);
        // Three requested calls give a step of n / 3, at least 1, and the callback refuses on its
        // third call. For n = 200 the step is 66 and the run stops before sample 132. For n = 1
        // the result is 2, past the end: the callback never gets to refuse and the whole Block is
        // filtered.
        const int i = 2 * std::max(1, n / 3);
        for (int k = 0; k < n; ++k)
          ASSERT_EQ(part[k], k < i ? want[k] : x.Data()[k]) << where << ", " << k;
        for (int k = i; k < n; ++k) ASSERT_EQ(f.Tick(x.Data()[k]), want[k]) << where << ", " << k;
      }
    }
  }
}

TEST(FilterBlock, RepeatsAndSplitsAgree) {
  blk::BandFilter f;
  f.Design(0.2, 0.05, 12);
  const blk::Block x = Noise(1000, 3);
  blk::Block a(x), b(x);
  f.FilterBlock(a, nullptr, nullptr, 0);
  f.FilterBlock(b, nullptr, nullptr, 0);
  EXPECT_TRUE(SameBits(a, b));

  f.Reset();
  for (int i = 0; i < 1000; ++i) {
    const double y = f.Tick(x.Data()[i]);
    ASSERT_EQ(y, a[i]) << i;
  }
}

TEST(FilterBlockDeath, ACallbackThatShrinksTheBlockStopsIt) {
  blk::BandFilter f;
  f.Design(0.1, 0.02, 8);
  blk::Block x(100);
  // The callback receives the very Block being filtered, so its size changes in mid-run; the loop
  // must end in the range assertion and not write on with the old length.
  EXPECT_EXIT(f.FilterBlock(x, &Shrink, &x, 4), ExitedWithCode(3),
              ASSERT_MSG("!m_bDoCheckRange", "Block.h", 230));
}
