// Where a synthesizer holds the note and loops: breakpoints forced there,
// SuperCollider's releaseNode and loopNode, a WAV's smpl loop.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "export/Export.h"
#include "WavReader.h"

using exports::ExportSettings;
using exports::Series;
using D = std::vector<double>;

namespace {

// Up 60 dB in 0.1 s, down to -20 dB in 0.2 s, held there (within 0.3 dB)
// for 0.5 s, down to -60 dB in 0.2 s: every millisecond.
Series Adsr() {
  D v;
  for (int k = 0; k <= 1000; ++k) {
    const double t = k * 0.001;
    const double db = t < 0.1   ? -60 + 600 * t
                      : t < 0.3 ? -100 * (t - 0.1)
                      : t < 0.8 ? -20 + 0.3 * std::sin(t * 40)
                                : -20 - 200 * (t - 0.8);
    v.push_back(std::pow(10.0, db / 10));
  }
  return {v, 0, 0.001};
}

ExportSettings SuperCollider() {
  ExportSettings s;
  s.eFormat = exports::Format::kBreakpoints;
  s.eStyle = exports::Style::kSuperCollider;
  return s;
}

// The levels, the durations and the nodes of "Env([...], [...], \c, R, L)".
struct Env {
  D levels, times;
  int release = -1, loop = -1;
};

Env Parse(const std::string& text) {
  Env e;
  std::smatch m;
  EXPECT_TRUE(std::regex_match(
      text, m, std::regex(R"(Env\(\[([^\]]*)\], \[([^\]]*)\], \\[a-z]+(, (\d+))?(, (\d+))?\)\n)")))
      << text;
  for (auto [group, out] : {std::pair{1, &e.levels}, std::pair{2, &e.times}}) {
    std::istringstream in(m[static_cast<std::size_t>(group)].str());
    for (std::string x; std::getline(in, x, ',');) out->push_back(std::stod(x));
  }
  if (m[4].matched) e.release = std::stoi(m[4]);
  if (m[6].matched) e.loop = std::stoi(m[6]);
  return e;
}

// The time of breakpoint i.
double TimeOf(const Env& e, int i) {
  double t = 0.0;
  for (int k = 0; k < i; ++k) t += e.times[std::size_t(k)];
  return t;
}

}  // namespace

TEST(Hold, ReleaseAndLoopNodesOnBreakpointsOfTheirOwn) {
  const Series s = Adsr();
  ExportSettings settings = SuperCollider();
  const Env plain = Parse(exports::Encode(s, settings));
  EXPECT_EQ(plain.release, -1);

  settings.sustain = 0.555;  // no breakpoint of its own without it
  const Env held = Parse(exports::Encode(s, settings));
  ASSERT_GE(held.release, 0);
  EXPECT_NEAR(TimeOf(held, held.release), 0.555, 1e-9);
  EXPECT_EQ(held.levels[std::size_t(held.release)], s.values[555]);
  EXPECT_EQ(held.levels.size(), plain.levels.size() + 1) << "one breakpoint more, no other";

  settings.sustain.reset();
  settings.bSustainAuto = true;
  const Env automatic = Parse(exports::Encode(s, settings));
  // The flat stretch ends where the last decay begins.
  EXPECT_NEAR(TimeOf(automatic, automatic.release), 0.8, 0.003);

  settings.bSustainAuto = false;
  settings.loop = std::pair{0.4, 0.7};
  const Env looped = Parse(exports::Encode(s, settings));
  EXPECT_NEAR(TimeOf(looped, looped.loop), 0.4, 1e-9);
  EXPECT_NEAR(TimeOf(looped, looped.release), 0.7, 1e-9);

  settings.eScale = exports::Scale::kLinear;
  settings.loop.reset();
  settings.sustain = 0.5;
  EXPECT_NE(exports::Encode(s, settings).find("], \\lin, "), std::string::npos)
      << "the curve named before the node";
}

TEST(Hold, ASampleLoopInTheWav) {
  ExportSettings s;
  s.eFormat = exports::Format::kWav;
  s.iRate = 1000;
  s.duration = 2.0;  // 1001 values a millisecond apart as 2000 samples
  s.bNormalise = true;
  s.loop = std::pair{0.25, 0.75};  // on the envelope's own axis
  const WavFile w = ReadWav(exports::Encode(Adsr(), s));
  ASSERT_TRUE(w.bValid) << w.problem;
  ASSERT_EQ(w.chunks.count("smpl"), 1u);
  const std::string& smpl = w.chunks.at("smpl");
  ASSERT_EQ(smpl.size(), 60u);
  EXPECT_EQ(Le32(smpl, 8), 1000000u) << "a millisecond a sample";
  EXPECT_EQ(Le32(smpl, 28), 1u) << "one loop";
  EXPECT_EQ(Le32(smpl, 40), 0u) << "forward";
  // Value k of the 1001 is sample k * 1999 / 1000 of the 2000.
  EXPECT_EQ(Le32(smpl, 44), std::uint32_t(std::llround(250 * 1999.0 / 1000)));
  EXPECT_EQ(Le32(smpl, 48), std::uint32_t(std::llround(750 * 1999.0 / 1000)));
}

TEST(Hold, RefusesWhatHoldsNothing) {
  const Series s = Adsr();
  const struct {
    const char* what;
    std::optional<double> sustain;
    std::optional<std::pair<double, double>> loop;
  } cases[] = {
      {"a sustain after the end", 1.5, std::nullopt},
      {"a sustain before the start", -0.1, std::nullopt},
      {"a sustain and a loop", 0.5, std::pair{0.2, 0.4}},
      {"a loop past the end", std::nullopt, std::pair{0.5, 1.2}},
      {"a loop within one value", std::nullopt, std::pair{0.5, 0.5002}},
  };
  for (const auto& c : cases) {
    ExportSettings settings = SuperCollider();
    settings.sustain = c.sustain;
    settings.loop = c.loop;
    EXPECT_THROW(exports::Encode(s, settings), imgenv::Error) << c.what;
  }
}
