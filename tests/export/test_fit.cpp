// The stages fitted to synthetic envelopes whose stages are known: straight
// and exponential, with a hold and a delay, with noise of a trace's size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "export/Fit.h"

using exports::EnvelopeFit;
using exports::FitSettings;
using exports::Series;
using exports::Stages;

namespace {

// A known envelope: stage times in seconds, levels as amplitudes, each stage
// straight in amplitude or in dB, sampled every dStep as power ratios of a
// largest 10^6, times a noise of up to dNoiseDb.
struct Known {
  // names, seconds and exponential run in parallel: index i describes one stage in all three, so
  // they must have the same length.
  std::vector<std::string> names;
  std::vector<double> seconds;
  std::vector<bool> exponential;
  // Relative to the peak amplitude of 1, so 0.5 is about -6 dB.
  double dSustain;
  double dNoiseDb;
};

// Finds the stage that holds each t, takes the amplitudes a and b at its two ends from its name,
// and interpolates between them. dSilence must be above 0, since an exponential attack divides by
// it.
Series Render(const Known& k, double dStep, double dSilence) {
  std::vector<double> values;
  double total = 0.0;
  for (const double s : k.seconds) total += s;
  unsigned state = 4242;
  // Adding dStep again and again gathers rounding error; the small margin keeps the last sample
  // from being lost to it.
  for (double t = 0; t <= total + 1e-12; t += dStep) {
    double start = 0.0, level = 0.0;
    for (std::size_t i = 0; i < k.names.size(); ++i) {
      const double end = start + k.seconds[i];
      // The last stage also takes a t that rounding has pushed just past its end; the min below
      // then holds x at 1.
      if (t <= end || i + 1 == k.names.size()) {
        const std::string& n = k.names[i];
        const double a = n == "delay" || n == "attack" ? dSilence
                         : n == "hold" || n == "decay" ? 1.0
                                                       : k.dSustain;
        const double b = n == "delay" ? dSilence
                         : n == "attack" || n == "hold" ? 1.0
                         : n == "release"               ? dSilence
                                                        : k.dSustain;
        const double x = k.seconds[i] > 0 ? std::min(1.0, (t - start) / k.seconds[i]) : 1.0;
        // Halfway through an attack from 0.001 to 1 the exponential branch gives 0.001 * 1000^0.5
        // = 0.032, or -30 dB, and the straight one about 0.5.
        level = k.exponential[i] ? a * std::pow(b / a, x) : a + (b - a) * x;
        break;
      }
      start = end;
    }
    // The fixed seed and unsigned wraparound repeat the same noise on every run; the 16 bits taken
    // below map 0 .. 65535 onto -1 .. 1.
    state = state * 1103515245u + 12345u;
    const double noise = k.dNoiseDb * (double((state >> 8) & 0xFFFF) / 32767.5 - 1.0);
    // Squaring turns the amplitude into power, which is why the noise in dB is divided by 10 and
    // not by 20.
    values.push_back(level * level * 1e6 * std::pow(10.0, noise / 10));
  }
  return {values, 0, dStep};
}

}  // namespace

TEST(Fit, RecoversTheStagesWithinTwoPercentAndHalfADecibel) {
  const struct {
    const char* what;
    Stages eStages;
    Known k;
  } cases[] = {
      {"straight ADSR", Stages::kAdsr,
       {{"attack", "decay", "sustain", "release"}, {0.1, 0.3, 0.8, 0.5}, {false, false, false, false},
        0.5, 0.0}},
      {"exponential ADSR", Stages::kAdsr,
       {{"attack", "decay", "sustain", "release"}, {0.15, 0.4, 0.6, 0.7}, {true, true, false, true},
        0.25, 0.0}},
      {"mixed ADSR with noise", Stages::kAdsr,
       {{"attack", "decay", "sustain", "release"}, {0.1, 0.35, 0.7, 0.6}, {false, true, false, true},
        0.3, 0.2}},
      {"AHDSR with noise", Stages::kAhdsr,
       {{"attack", "hold", "decay", "sustain", "release"}, {0.12, 0.2, 0.3, 0.5, 0.4},
        {false, false, true, false, true}, 0.4, 0.2}},
      {"DAHDSR with noise", Stages::kDahdsr,
       {{"delay", "attack", "hold", "decay", "sustain", "release"}, {0.2, 0.1, 0.15, 0.3, 0.5, 0.5},
        {false, false, false, true, false, true}, 0.2, 0.2}},
  };
  for (const auto& c : cases) {
    FitSettings settings;
    settings.eStages = c.eStages;
    const Series s = Render(c.k, 0.001, 1e-3);
    const EnvelopeFit fit = exports::FitStages(s, settings);
    ASSERT_EQ(fit.stages.size(), c.k.names.size()) << c.what;
    for (std::size_t i = 0; i < fit.stages.size(); ++i) {
      EXPECT_EQ(fit.stages[i].name, c.k.names[i]) << c.what;
      // The tolerance grows with the stage: 2 ms, or two samples, for an attack of 0.1 s, but 16
      // ms for a sustain of 0.8 s.
      EXPECT_NEAR(fit.stages[i].dSeconds, c.k.seconds[i], 0.02 * c.k.seconds[i])
          << c.what << ": " << c.k.names[i];
    }
    // Fitted levels count from the largest value: the samples peak near 10^6, yet the peak is
    // expected at 0 dB.
    EXPECT_NEAR(fit.PeakDb(), 0.0, 0.5) << c.what;
    EXPECT_NEAR(fit.SustainDb(), 20 * std::log10(c.k.dSustain), 0.5) << c.what;
    EXPECT_LT(fit.dResidualDb, c.k.dNoiseDb + 0.3) << c.what;
  }
}
