// The pen test's lookup against the CIE76 distance itself, on every one of
// the 2^24 colours for a few pens and tolerances, the tolerances including
// distances that some colour lies at exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/Colour.h"
#include "trace/PenTest.h"

namespace {

struct Pen {
  std::uint32_t colour;  // 0x00BBGGRR
  std::vector<double> tolerances;
};

// The distance from the pen to a colour near it: a tolerance that this colour
// meets exactly, on the edge of the verdict.
double DistanceTo(std::uint32_t pen, std::uint32_t colour) {
  return colour::DeltaE76(colour::ToLab(colour), colour::ToLab(pen));
}

std::vector<Pen> Pens() {
  return {
      {0x000000, {0.0, 2.5, 20.0, DistanceTo(0x000000, 0x0a0b0c)}},  // black; dark colours bunch up
      {0x5a1e14, {1.0, 25.0, DistanceTo(0x5a1e14, 0x602418)}},        // navy ink
      {0x808080, {12.0, 100.0}},                                      // grey, the widest tolerance
      {0x00d7ff, {20.0, DistanceTo(0x00d7ff, 0x10e0f0)}},             // gold, light and saturated
      {0xffffff, {7.5}},                                              // white
  };
}

// The colours whose verdict differs from the distance's, counted over the
// red values red0, red0 + step, ...: every thread its own pen tests.
std::uint64_t Mismatches(const std::vector<Pen>& pens, unsigned red0, unsigned step,
                         std::uint32_t& first) {
  std::vector<trace::PenTest> tests;
  std::vector<colour::Lab> labs;
  for (const Pen& p : pens) {
    labs.push_back(colour::ToLab(p.colour));
    for (double t : p.tolerances) tests.emplace_back(p.colour, t);
  }
  std::uint64_t n = 0;
  for (unsigned r = red0; r < 256; r += step)
    for (unsigned gb = 0; gb < 1u << 16; ++gb) {
      const std::uint32_t c = r | gb << 8;
      const colour::Lab lab = colour::ToLab(c);
      std::size_t k = 0;
      for (std::size_t i = 0; i < pens.size(); ++i) {
        const double d = colour::DeltaE76(lab, labs[i]);
        for (double t : pens[i].tolerances)
          if (tests[k++].Within(c) != (d <= t)) {
            if (n++ == 0) first = c;
          }
      }
    }
  return n;
}

TEST(PenTest, SameVerdictAsTheDistanceOnEveryColour) {
  const std::vector<Pen> pens = Pens();
  const unsigned nThreads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::uint64_t> wrong(nThreads, 0);
  std::vector<std::uint32_t> first(nThreads, 0);
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < nThreads; ++i)
    threads.emplace_back([&, i] { wrong[i] = Mismatches(pens, i, nThreads, first[i]); });
  for (std::thread& t : threads) t.join();
  for (unsigned i = 0; i < nThreads; ++i)
    EXPECT_EQ(wrong[i], 0u) << "first at colour " << colour::Format(first[i]);
}

TEST(PenTest, LightnessIsToLabsOwn) {
  for (std::uint32_t c : {0x000000u, 0xffffffu, 0x0a0b0cu, 0x5a1e14u, 0x123456u, 0x00d7ffu})
    EXPECT_EQ(colour::Lightness(c), colour::ToLab(c).L) << colour::Format(c);
}

}  // namespace
