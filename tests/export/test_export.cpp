// The envelope out: resampling, the time axis, each format read back by a
// reader of its own, breakpoints against the optimum, the tone.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "export/Export.h"
#include "OptimalSegments.h"
#include "WavReader.h"

using imgenv::Error;
using exports::ExportSettings;
using exports::Format;
using exports::Series;
using D = std::vector<double>;

namespace {

// Starts from the default ExportSettings and changes only the format, so tests that set nothing
// more also pin defaults: a rate of 48000 for WAV and a table of 2048 samples.
ExportSettings As(Format f) {
  ExportSettings s;
  s.eFormat = f;
  return s;
}

// getline drops each newline and adds no empty entry after the last one: "1\n2\n" gives two lines.
// The tests can therefore compare the number of lines with the number of values.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The largest distance of a value from the polyline through the
// breakpoints, interpolated in time as a reader would.
double WorstError(const Series& s, const std::vector<exports::Breakpoint>& points) {
  double worst = 0.0;
  // The segment index only moves forward, as both the sample times and the breakpoint times rise.
  // It stops at the last but one point, so points[seg + 1] exists as long as there are two points
  // or more.
  std::size_t seg = 0;
  for (std::size_t k = 0; k < s.values.size(); ++k) {
    const double t = s.dOrigin + double(k) * s.dStep;
    while (seg + 2 < points.size() && points[seg + 1].dTime <= t) ++seg;
    const auto& a = points[seg];
    const auto& b = points[seg + 1];
    // A sample on an inner breakpoint is taken as the start of the next segment, where the second
    // term is 0 and the breakpoint's value comes out exactly. The division needs two different
    // times in each segment.
    const double at = a.dValue + (b.dValue - a.dValue) * (t - a.dTime) / (b.dTime - a.dTime);
    worst = std::max(worst, std::fabs(at - s.values[k]));
  }
  return worst;
}

}  // namespace

TEST(Resample, EndsExactAndTheWidthUnchanged) {
  // Values of very different size, so that any arithmetic on them at an unchanged width would show
  // in the exact comparison below.
  const D v = {3.25, -1.0 / 3, 7e10, 0.1, 5e-300, 2.0, -8.5};
  const Series same = exports::Resample({v, 4.0, 0.5}, 7);
  EXPECT_EQ(same.values, v);
  EXPECT_EQ(same.dOrigin, 4.0);
  EXPECT_EQ(same.dStep, 0.5);
  for (const int n : {2, 3, 5, 13, 1000}) {
    const Series r = exports::Resample({v, 0.0, 0.25}, n);
    ASSERT_EQ(r.values.size(), std::size_t(n));
    EXPECT_EQ(r.values.front(), v.front()) << n;
    EXPECT_EQ(r.values.back(), v.back()) << n;
    // Seven values 0.25 apart span 6 * 0.25 = 1.5, and 13 values must then be 0.125 apart.
    // Dividing by other counts rounds, hence the comparison within a few units in the last place.
    EXPECT_DOUBLE_EQ(r.dStep * (n - 1), 1.5) << "the axis spans the same time";
    // A step of 1 is no time axis, and stays none.
    EXPECT_EQ(exports::Resample({v, 3.0, 1.0}, n).dStep, 1.0) << n;
  }
}

TEST(Resample, LinearBetweenTheValues) {
  const struct {
    D in;
    int n;
    D out;
  } cases[] = {
      {{0, 10}, 3, {0, 5, 10}},
      {{1, 2, 4}, 5, {1, 1.5, 2, 3, 4}},
      {{0, 1, 2, 3, 4}, 3, {0, 2, 4}},
      {{0, 8, 0, 8}, 2, {0, 8}},
      {{5}, 3, {5, 5, 5}},
  };
  // Output k of n lies at input position k * (size - 1) / (n - 1). For {1, 2, 4} to 5 values these
  // are 0, 0.5, 1, 1.5 and 2, giving 1, 1.5, 2, 3, 4. Nothing is averaged on the way down: {0, 8,
  // 0, 8} to 2 values keeps just the ends. A single value is repeated.
  for (const auto& c : cases) EXPECT_EQ(exports::Resample({c.in, 0, 1}, c.n).values, c.out);
  // One output value cannot hold both ends, and an empty series has nothing to interpolate; both
  // are errors.
  EXPECT_THROW(exports::Resample({{1, 2}, 0, 1}, 1), imgenv::Error);
  EXPECT_THROW(exports::Resample({{}, 0, 1}, 4), imgenv::Error);
}

// Neighbours whose difference is beyond the largest double still have a
// finite value between them.
TEST(Resample, ValuesNearTheLargestDouble) {
  const Series s{{1.5e308, -1.5e308, DBL_MAX}, 0, 1};
  // The new values fall halfway between neighbours. Taking b - a first would give -3e308, which
  // overflows to infinity; weighting each neighbour by itself, 0.5 * a + 0.5 * b, stays finite and
  // gives 0 for the first pair.
  const Series r = exports::Resample(s, 5);
  EXPECT_EQ(r.values, (D{1.5e308, 0, -1.5e308, 0.5 * DBL_MAX - 0.75e308, DBL_MAX}));
}

TEST(TimeAxis, DurationSetsOriginAndStep) {
  Series s{{1, 2, 3, 4, 5}, 7.0, 1.0};
  EXPECT_EQ(exports::DurationOf(s), std::nullopt) << "step 1 is one per column, not time";
  s.dStep = 0.5;
  // Five values have four steps between them: 4 * 0.5 = 2.
  EXPECT_EQ(exports::DurationOf(s), 2.0);
  // The new step is 0.25 / 4 = 0.0625 and the origin goes back to 0, while the values stay as they
  // are. These numbers are exact in binary, so plain equality holds.
  exports::SetDuration(s, 0.25);
  EXPECT_EQ(s.dOrigin, 0.0);
  EXPECT_EQ(s.dStep, 0.0625);
  EXPECT_EQ(s.values, (D{1, 2, 3, 4, 5}));
  EXPECT_EQ(exports::DurationOf(s), 0.25);
  // With one value there is no step to spread a duration over.
  Series one{{1}, 0, 1};
  EXPECT_THROW(exports::SetDuration(one, 1.0), imgenv::Error);
  EXPECT_THROW(exports::SetDuration(s, 0.0), imgenv::Error);
  EXPECT_THROW(exports::SetDuration(s, -1.0), imgenv::Error);
}

TEST(TextFormats, ShortestNumbersThatReadBack) {
  // Covers a fraction that needs 16 digits, a number shorter with an exponent than without, and
  // both ends of the range of positive doubles.
  const Series s{{0.1, 1.0 / 3, 1e6, -2.5, 5e-324, 1.7976931348623157e308, 0.0}, 0.0, 0.25};
  EXPECT_EQ(exports::Encode(s, As(Format::kTxt)),
            "0.1\n0.3333333333333333\n1e+06\n-2.5\n5e-324\n1.7976931348623157e+308\n0\n");
  EXPECT_EQ(exports::Encode(s, As(Format::kCsv)),
            "time_s,value\n0,0.1\n0.25,0.3333333333333333\n0.5,1e+06\n0.75,-2.5\n1,5e-324\n"
            "1.25,1.7976931348623157e+308\n1.5,0\n");
  // JSON carries the origin and the step once instead of a time for each value.
  EXPECT_EQ(exports::Encode({{1, 0.5}, -3, 0.1}, As(Format::kJson)),
            "{\"origin\":-3,\"step\":0.1,\"x_unit\":\"s\",\"y_unit\":null,\"values\":[1,0.5]}\n");
}

TEST(TextFormats, ManyValuesReadBackExactly) {
  Series s{D(100000), 0.125, 1.0 / 48000};
  unsigned state = 7;
  for (double& v : s.values) {
    state = state * 1664525u + 1013904223u;
    // The exponent runs from -30 to 30, and the low bit of the generator flips at each step, so
    // the signs alternate. A state of 32 bits fits a double exactly, and the fixed seed makes each
    // run the same.
    v = std::ldexp(double(state), int(state % 61) - 30) * (state & 1 ? -1 : 1);
  }
  const std::vector<std::string> csv = Lines(exports::Encode(s, As(Format::kCsv)));
  const std::vector<std::string> txt = Lines(exports::Encode(s, As(Format::kTxt)));
  ASSERT_EQ(csv.size(), s.values.size() + 1);
  ASSERT_EQ(txt.size(), s.values.size());
  EXPECT_EQ(csv[0], "time_s,value");
  for (std::size_t k = 0; k < s.values.size(); ++k) {
    const std::size_t comma = csv[k + 1].find(',');
    ASSERT_NE(comma, std::string::npos);
    // 1/48000 has no exact double. Times must come from k * step as here; adding the step up row
    // by row would drift and fail the exact comparison.
    EXPECT_EQ(std::strtod(csv[k + 1].substr(0, comma).c_str(), nullptr),
              0.125 + double(k) * s.dStep);
    EXPECT_EQ(std::strtod(csv[k + 1].c_str() + comma + 1, nullptr), s.values[k]);
    EXPECT_EQ(std::strtod(txt[k].c_str(), nullptr), s.values[k]);
  }
  // JSON: the values between the brackets, split at the commas.
  const std::string json = exports::Encode(s, As(Format::kJson));
  const std::string head = "{\"origin\":0.125,\"step\":2.0833333333333333e-05,\"x_unit\":\"s\",\"y_unit\":null,\"values\":[";
  ASSERT_EQ(json.compare(0, head.size(), head), 0) << json.substr(0, 80);
  ASSERT_EQ(json.substr(json.size() - 3), "]}\n");
  // What remains between the head and the three closing characters is the bare list of numbers.
  std::istringstream list(json.substr(head.size(), json.size() - head.size() - 3));
  std::size_t k = 0;
  for (std::string item; std::getline(list, item, ','); ++k)
    ASSERT_EQ(std::strtod(item.c_str(), nullptr), s.values[k]) << k;
  // The loop alone would also pass on a list cut short; the count rules that out.
  EXPECT_EQ(k, s.values.size());
}

TEST(Wav, FloatSamplesWithFactChunk) {
  ExportSettings s = As(Format::kWav);
  s.iRate = 4;
  s.duration = 1.0;
  // One second at rate 4 makes four samples. The first and last fall on the first and last value,
  // so the spacing is 4/3 and not 1.
  const WavFile w = ReadWav(exports::Encode({{0, 4}, 0, 1}, s));
  ASSERT_TRUE(w.bValid) << w.problem;
  EXPECT_EQ(w.iFormat, 3) << "WAVE_FORMAT_IEEE_FLOAT";
  EXPECT_EQ(w.iChannels, 1);
  EXPECT_EQ(w.iBits, 32);
  EXPECT_EQ(w.iRate, 4u);
  // Rate 4 times one channel times 4 bytes per float.
  EXPECT_EQ(w.iByteRate, 16u);
  // The 16 bytes of the plain format plus the two-byte size of an extension, which formats other
  // than PCM carry.
  EXPECT_EQ(w.chunks.at("fmt ").size(), 18u);
  EXPECT_EQ(w.order, (std::vector<std::string>{"fmt ", "fact", "data"}));
  EXPECT_EQ(w.iFactSamples, 4u);
  EXPECT_EQ(w.samples, (std::vector<float>{0.0f, 4.0f / 3, 8.0f / 3, 4.0f}));
}

TEST(Wav, SamplesPerValueAmplitudeNormalise) {
  // With a step of 1 and no duration, each value becomes one sample.
  const Series power{{1, 4, 16}, 0, 1};
  const struct {
    bool bAmplitude, bNormalise;
    std::vector<float> samples;
  } cases[] = {
      {false, false, {1, 4, 16}},
      {true, false, {1, 2, 4}},
      {false, true, {0.0625f, 0.25f, 1}},
      {true, true, {0.25f, 0.5f, 1}},
  };
  for (const auto& c : cases) {
    ExportSettings s = As(Format::kWav);
    s.bAmplitude = c.bAmplitude;
    // Normalising divides by the largest value. With the root as well, 1, 4, 16 become 1, 2, 4 and
    // then 0.25, 0.5, 1; dividing first and taking the root after gives the same.
    s.bNormalise = c.bNormalise;
    const WavFile w = ReadWav(exports::Encode(power, s));
    ASSERT_TRUE(w.bValid) << w.problem;
    EXPECT_EQ(w.iRate, 48000u);
    EXPECT_EQ(w.samples, c.samples) << c.bAmplitude << c.bNormalise;
  }
}

TEST(Wav, TheLargestFloatStillFits) {
  // Just below half a float step above the largest float: it rounds down.
  const WavFile w = ReadWav(
      exports::Encode({{0x1.fffffefffffffp127, -3.4028234663852886e38}, 0, 1}, As(Format::kWav)));
  ASSERT_TRUE(w.bValid) << w.problem;
  // Both signs reach the last finite float. The matching value exactly half a step above, which
  // rounds to infinity, is refused in the Encode test below.
  EXPECT_EQ(w.samples, (std::vector<float>{FLT_MAX, -FLT_MAX}));
}

TEST(Wavetable, OneCycleLessItsMeanWithItsClmChunk) {
  for (const int size : {256, 2048, 4096}) {
    ExportSettings s = As(Format::kWavetable);
    s.iTableSize = size;
    // A ramp about its mean 20: from -1 to 1.
    const WavFile w = ReadWav(exports::Encode({{10, 30}, 0, 1}, s));
    ASSERT_TRUE(w.bValid) << w.problem;
    // The table size alone sets the number of samples. Less its mean the ramp runs from -10 to 10,
    // and dividing by the largest distance, 10, brings it to -1 to 1.
    ASSERT_EQ(w.samples.size(), std::size_t(size));
    EXPECT_EQ(w.iFactSamples, unsigned(size));
    for (int k = 0; k < size; ++k)
      ASSERT_NEAR(w.samples[static_cast<std::size_t>(k)], 2.0 * k / (size - 1) - 1, 1e-6) << k;
    // The ends must be exact, although the samples between are allowed a small rounding error.
    EXPECT_EQ(w.samples.front(), -1.0f);
    EXPECT_EQ(w.samples.back(), 1.0f);
    const std::string text = "<!>" + std::to_string(size) + " 00000000 wavetable (imgenv)";
    EXPECT_EQ(w.chunks.at("clm ").substr(0, text.size()), text);
  }
  ExportSettings s = As(Format::kWavetable);
  const std::string bytes = exports::Encode({{1, 2}, 0, 1}, s);
  // fmt (8 + 18) and fact (8 + 4) after the 12 bytes of RIFF....WAVE.
  const std::string clm("clm \x24\0\0\0<!>2048 00000000 wavetable (imgenv)\0data", 48);
  // The chunk is 4 bytes of name, 4 of size, 36 of content and then the next name, 48 in all. The
  // literal needs that length spelled out because it contains zero bytes. Finding "data" straight
  // after shows that no further padding follows.
  EXPECT_EQ(bytes.substr(50, clm.size()), clm) << "35 bytes of text and a zero: 36, even";
  // 20, 10, 35, 40, 12, 30 as a polyline, less its mean 24.4: 40 lies farthest.
  const WavFile bumps = ReadWav(exports::Encode({{20, 10, 35, 40, 12, 30}, 0, 1}, s));
  EXPECT_EQ(*std::max_element(bumps.samples.begin(), bumps.samples.end()), 1.0f);
  // One factor scales both sides: the low point is 14.4 below the mean and the high one 15.6
  // above, so the minimum comes out near -0.92 and is not stretched to -1.
  EXPECT_GT(*std::min_element(bumps.samples.begin(), bumps.samples.end()), -1.0f);
  // Less its mean a flat trace is zero throughout, which leaves no largest distance to divide by.
  // It gives zeros and no error, unlike normalising a WAV without a positive value.
  const WavFile flat = ReadWav(exports::Encode({{5, 5}, 0, 1}, s));
  EXPECT_EQ(flat.samples, std::vector<float>(2048, 0.0f)) << "a flat trace is a silent cycle";
}

TEST(Breakpoints, WithinTheErrorAndNearTheFewestSegments) {
  for (const D& v : DrawnEnvelopes(3000)) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    for (const double percent : {0.1, 0.5, 2.0, 10.0}) {
      // Simplify takes its bound in the unit of the values, so the percentage of the range is
      // converted first.
      const double e = percent / 100 * (*hi - *lo);
      const Series s{v, 0.5, 0.001};
      const auto points = exports::Simplify(s, e);
      // Two points are needed before WorstError may look at a segment.
      ASSERT_GE(points.size(), 2u);
      EXPECT_EQ(points.front().dTime, 0.5);
      EXPECT_EQ(points.front().dValue, v.front());
      EXPECT_EQ(points.back().dValue, v.back());
      EXPECT_LE(WorstError(s, points), e) << percent << "%";
      const int optimal = OptimalSegments(v, e);
      // The simplification may use up to half as many segments again as the optimum: where 10
      // suffice, 15 still pass.
      EXPECT_LE(double(points.size() - 1), 1.5 * optimal) << percent << "%, optimum " << optimal;
    }
  }
}

TEST(Breakpoints, ExactCornersAndNoError) {
  // A polyline of 3 segments, sampled: 4 breakpoints at no error.
  D v;
  // Up from 0 to 20 at k = 10, down to 0 at k = 20, up to 10 at k = 30. All are whole numbers, so
  // the points inside a segment lie exactly on it and can go even at an error of 0.
  for (int k = 0; k <= 30; ++k) v.push_back(k <= 10 ? 2.0 * k : k <= 20 ? 40.0 - 2 * k : k - 20.0);
  const auto points = exports::Simplify({v, 0, 1}, 0.0);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[1].dTime, 10.0);
  EXPECT_EQ(points[2].dTime, 20.0);
  // The same with a little noise: --segments 3 finds the corners again.
  for (std::size_t k = 0; k < v.size(); ++k) v[k] += (k % 2 ? 0.01 : -0.01);
  const auto three = exports::SimplifyToSegments({v, 0, 1}, 3);
  ASSERT_EQ(three.size(), 4u);
  EXPECT_LE(WorstError({v, 0, 1}, three), 0.03);
  EXPECT_EQ(exports::SimplifyToSegments({v, 0, 1}, 1).size(), 2u);
  // 31 values allow no more than 30 segments, so asking for 100 gives them all. The noise leaves
  // no three neighbours in a line.
  EXPECT_EQ(exports::SimplifyToSegments({v, 0, 1}, 100).size(), v.size()) << "every value";
}

TEST(Breakpoints, SegmentsKeepTheCountAndLowerTheError) {
  const D v = DrawnEnvelopes(2000)[1];
  const Series s{v, 0, 1};
  // Infinity lets the first count pass; from then on each larger count must lower the error
  // strictly.
  double previous = HUGE_VAL;
  for (const int n : {8, 16, 64, 128}) {
    const auto points = exports::SimplifyToSegments(s, n);
    EXPECT_LE(points.size(), std::size_t(n) + 1);
    const double e = WorstError(s, points);
    EXPECT_LT(e, previous) << n;
    // No fit of n segments does better than about the error found.
    EXPECT_GT(OptimalSegments(v, e * 0.5), n / 1.5) << n;
    previous = e;
  }
}

TEST(Breakpoints, Styles) {
  ExportSettings s = As(Format::kBreakpoints);
  // At an error of 0 the peak keeps all three of its points, so the cases below differ only in how
  // they are written.
  s.dMaxError = 0.0;
  s.errorUnit = exports::ErrorUnit::kValue;
  using exports::Scale;
  using exports::Style;
  // The peak shows the layouts apart: Csound alternates levels and durations, SuperCollider lists
  // all levels and then all durations, and Pd gives target, ramp time and delay in milliseconds,
  // with the delay counted from the start.
  const Series peak{{0, 1, 0}, 0, 0.5};
  const struct {
    Scale eScale;
    double dFloorDb;
    Style eStyle;
    const char* text;
  } cases[] = {
      {Scale::kLinear, -90, Style::kPlain, "0 0\n0.5 1\n1 0\n"},
      {Scale::kLinear, -90, Style::kCsound, "aenv linseg 0, 0.5, 1, 0.5, 0\n"},
      {Scale::kLinear, -90, Style::kSuperCollider, "Env([0, 1, 0], [0.5, 0.5])\n"},
      {Scale::kLinear, -90, Style::kPd, "0, 1 500 0, 0 500 500\n"},
      // Exponential segments cannot reach 0: the floor stands for it.
      {Scale::kPower, -90, Style::kPlain, "0 0\n0.5 1\n1 0\n"},
      {Scale::kPower, -90, Style::kCsound, "aenv expseg 1e-09, 0.5, 1, 0.5, 1e-09\n"},
      {Scale::kPower, -90, Style::kSuperCollider, "Env([1e-09, 1, 1e-09], [0.5, 0.5], \\exp)\n"},
      {Scale::kPower, -90, Style::kPd, "0, 1 500 0, 0 500 500\n"},
      {Scale::kAmplitude, -60, Style::kCsound, "aenv expseg 0.001, 0.5, 1, 0.5, 0.001\n"},
  };
  // The floor is relative to the peak of 1: -90 dB of power is 10^(-90/10) = 1e-9, and -60 dB of
  // amplitude is 10^(-60/20) = 0.001. Straight segments can reach 0 and keep it.
  for (const auto& c : cases) {
    s.eScale = c.eScale;
    s.dFloorDb = c.dFloorDb;
    s.eStyle = c.eStyle;
    EXPECT_EQ(exports::Encode(peak, s), c.text);
  }
  // The settings still hold the amplitude scale of the last case; the checks from here on change
  // only what they name.
  s.eStyle = Style::kCsound;
  EXPECT_EQ(exports::Encode({{5}, 0, 1}, s), "aenv = 5\n") << "one value: no segment";
  s.eStyle = Style::kPlain;
  s.dMaxError = 50;  // percent of the range 0 .. 1
  s.errorUnit = exports::ErrorUnit::kPercent;
  // The line from 0 to 1 passes 0.5 at the middle value, which is 0.4. That is 0.1 off where 0.5
  // is allowed, so the point goes.
  EXPECT_EQ(exports::Encode({{0, 0.4, 1}, 0, 1}, s), "0 0\n2 1\n");
}

TEST(Tone, ASineUnderTheEnvelope) {
  exports::ToneSettings t;
  t.dDuration = 0.5;
  // A constant power of 9 normalises to an amplitude of 1, leaving the bare sine. The tone of 440
  // and the rate of 48000 are defaults, and half a second makes 24000 samples.
  const std::vector<float> flat = exports::RenderTone({{9, 9}, 0, 1}, t);
  ASSERT_EQ(flat.size(), 24000u);
  for (std::size_t i = 0; i < flat.size(); ++i)
    ASSERT_NEAR(flat[i], std::sin(2 * M_PI * 440 * double(i) / 48000), 1e-6) << i;
  // Power 1 to 4: amplitude 1 to 2, normalised 0.5 to 1.
  t.dTone = 12000;  // a quarter of the rate: samples 1, 0, -1, 0 under the envelope
  t.dDuration = 1e-3;
  t.iRate = 48000;
  const std::vector<float> rising = exports::RenderTone({{1, 4}, 0, 1}, t);
  ASSERT_EQ(rising.size(), 48u);
  // The envelope is straight in amplitude, not in power: (1 + 1/47) / 2 is about 0.5106, while
  // interpolating the power and then taking the root would give about 0.5157.
  EXPECT_NEAR(rising[1], 0.5 + 0.5 * 1 / 47.0, 1e-6);
  // Sample 47 is the third after a whole cycle of four, where the sine is -1, and the envelope has
  // reached its peak there.
  EXPECT_NEAR(rising[47], -1.0, 1e-6);
  const WavFile w = [&] {
    struct Sink : exports::ByteSink {
      std::string bytes;
      // Appends, since the encoder may hand over its bytes in several pieces; the view carries its
      // length, so zero bytes survive.
      void Put(std::string_view b) override { bytes.append(b); }
    } sink;
    exports::EncodeWav(rising, 48000, sink);
    return ReadWav(sink.bytes);
  }();
  ASSERT_TRUE(w.bValid) << w.problem;
  EXPECT_EQ(w.samples, rising);
  // A negative power has no real root to serve as an amplitude.
  EXPECT_THROW(exports::RenderTone({{1, -1}, 0, 1}, t), imgenv::Error);
  // Half the rate is already too high: each sample of such a sine would fall on a zero crossing.
  t.dTone = 24000;
  EXPECT_THROW(exports::RenderTone({{1, 1}, 0, 1}, t), imgenv::Error);
}

TEST(Encode, RefusesWhatItCannotWrite) {
  // Valid values, so that in the cases using it the settings alone must cause the error.
  const Series good{{1, 2, 3}, 0, 1};
  // Builds settings for WAV with one change. The table size of 8192 and the negative error are
  // thus refused although WAV uses neither.
  auto with = [](auto change) {
    ExportSettings s = As(Format::kWav);
    change(s);
    return s;
  };
  const struct {
    const char* what;
    Series s;
    ExportSettings settings;
  } cases[] = {
      {"no values", {{}, 0, 1}, As(Format::kCsv)},
      {"NaN", {{1, NAN}, 0, 1}, As(Format::kCsv)},
      {"infinity", {{INFINITY}, 0, 1}, As(Format::kJson)},
      {"infinite step", {{1, 2}, 0, INFINITY}, As(Format::kCsv)},
      {"rate 0", good, with([](ExportSettings& s) { s.iRate = 0; })},
      {"size 1000", good,
       with([](ExportSettings& s) { s.eFormat = Format::kWavetable, s.iTableSize = 1000; })},
      {"size 8192", good, with([](ExportSettings& s) { s.iTableSize = 8192; })},
      {"error below 0", good, with([](ExportSettings& s) { s.dMaxError = -0.1; })},
      {"4 GiB", good, with([](ExportSettings& s) { s.duration = 1e6; })},
      {"root of -1", {{1, -1}, 0, 1}, with([](ExportSettings& s) { s.bAmplitude = true; })},
      {"nothing to normalise", {{0, -1}, 0, 1}, with([](ExportSettings& s) {
         // The largest value is 0, so there is nothing to divide by; the size of the -1 does not
         // count.
         s.bNormalise = true;
       })},
      {"beyond float", {{1e39}, 0, 1}, As(Format::kWav)},
      {"rounds to a float infinity", {{-0x1.ffffffp127}, 0, 1}, As(Format::kWav)},
      {"times beyond the largest double", {{1, 2, 3}, 1e308, 1e308}, As(Format::kCsv)},
      {"a duration beyond the largest double", {{1, 2, 3}, -1e308, 1e308},
       As(Format::kBreakpoints)},
      {"a span of values beyond the largest double", {{1e308, -1e308}, 0, 1},
       As(Format::kWavetable)},
      {"the same for breakpoints", {{-1.5e308, 1e308}, 0, 1}, As(Format::kBreakpoints)},
      {"a byte rate beyond 32 bits", good, with([](ExportSettings& s) { s.iRate = 1 << 30; })},
  };
  // Some limits by number: 1e6 s * 48000 * 4 bytes is far beyond 4 GiB, and a rate of 2^30 times 4
  // bytes is 2^32, one more than 32 bits hold. In the duration case each time is finite, from
  // -1e308 to 1e308, but their difference is not.
  for (const auto& c : cases) EXPECT_THROW(exports::Encode(c.s, c.settings), imgenv::Error) << c.what;
}

TEST(Formats, NamesAndExtensions) {
  // The case of the extension does not matter.
  EXPECT_EQ(exports::FormatOfPath("a/b.CSV"), Format::kCsv);
  EXPECT_EQ(exports::FormatOfPath("x.json"), Format::kJson);
  EXPECT_EQ(exports::FormatOfPath("x.wav"), Format::kWav);
  EXPECT_EQ(exports::FormatOfPath("x.txt"), Format::kTxt);
  EXPECT_EQ(exports::FormatOfPath("x.env"), std::nullopt);
  // A dot in a directory name is no extension.
  EXPECT_EQ(exports::FormatOfPath("dir.csv/x"), std::nullopt);
  // A wavetable is itself a WAV file, so the format has to be asked for by name and is not taken
  // from a path.
  EXPECT_EQ(exports::FormatOfPath("x.wavetable"), std::nullopt);
  // Each name must lead back to its own format, which also means that no two formats share one.
  for (const Format f : {Format::kCsv, Format::kTxt, Format::kJson, Format::kWav,
                         Format::kWavetable, Format::kBreakpoints})
    EXPECT_EQ(exports::FormatNamed(exports::FormatName(f)), f);
  EXPECT_EQ(exports::FormatNamed("mp3"), std::nullopt);
}
