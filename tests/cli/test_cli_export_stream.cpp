// imgenv export and render on envelopes longer than the memory they may
// take: env, csv, txt, json, wav and the tone are written as the values are
// read, whatever their count; the formats that need the whole envelope are
// refused by the budget before it is read.
#include <charconv>
#include <cmath>

#include "CliTestUtil.h"
#include "WavReader.h"

namespace {

std::string Number(double d, bool bComma = false) {
  char text[32];
  std::string s(text, std::to_chars(text, text + sizeof text, d).ptr);
  if (bComma) std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// m points by linear interpolation between the values, the first and the
// last exact: the definition of --points.
D Resampled(const D& v, std::size_t m) {
  D out(m);
  const double ratio = double(v.size() - 1) / double(m - 1);
  for (std::size_t k = 0; k < m; ++k) {
    const double p = double(k) * ratio;
    const auto i = static_cast<std::size_t>(p);
    const double f = p - double(i);
    out[k] = k + 1 == m ? v.back() : f == 0.0 ? v[i] : v[i] + f * (v[i + 1] - v[i]);
  }
  return out;
}

// The envelope after --points and --duration, as an export writes it.
struct Timed {
  D values;
  double origin, step;
};

Timed Retime(const D& v, double origin, double step, std::size_t points, double duration) {
  Timed t{points ? Resampled(v, points) : v, origin,
          points ? step * double(v.size() - 1) / double(points - 1) : step};
  if (duration > 0) t = {t.values, 0.0, duration / double(t.values.size() - 1)};
  return t;
}

std::string CsvOf(const Timed& t, bool bComma) {
  std::string s = bComma ? "time_s;value\n" : "time_s,value\n";
  const std::size_t n = t.values.size();
  for (std::size_t k = 0; k < n; ++k) {
    const double time = k + 1 == n ? t.origin + double(n - 1) * t.step : t.origin + double(k) * t.step;
    s += Number(time, bComma) + (bComma ? ";" : ",") + Number(t.values[k], bComma) + "\n";
  }
  return s;
}

std::string TxtOf(const Timed& t, bool bComma) {
  std::string s;
  for (const double v : t.values) s += Number(v, bComma) + "\n";
  return s;
}

std::string JsonOf(const Timed& t) {
  std::string s = "{\"origin\":" + Number(t.origin) + ",\"step\":" + Number(t.step) + ",\"x_unit\":\"s\",\"y_unit\":null,\"values\":[";
  for (std::size_t k = 0; k < t.values.size(); ++k) s += (k ? "," : "") + Number(t.values[k]);
  return s + "]}\n";
}

}  // namespace

class CliStream : public Cli {
protected:
  // kN values, all above 0, over many pieces of a read and a part of one.
  static constexpr int kN = 300007;

  void SetUp() override {
    Cli::SetUp();
    m_values.resize(kN);
    for (int k = 0; k < kN; ++k) m_values[k] = 2.0 + std::sin(k * 0.001) + k * 1e-6;
    blk::Block b(kN);
    std::copy(m_values.begin(), m_values.end(), &b[0]);
    b.Origin() = 0.5;
    b.Step() = 0.001;
    ASSERT_TRUE(b.Save(Path("long.env").c_str()));
  }

  D m_values;
};

// 1 MiB holds none of the 2.4 MB of values, let alone their copies: the text
// formats, env and wav are written from the file piece by piece, the bytes
// those the definitions give, after --points and --duration.
TEST_F(CliStream, StreamedFormatsTakeNoBudget) {
  const struct {
    const char* szOut;
    std::size_t points;
    double duration;
    bool bComma;
  } cases[] = {{"a.csv", 0, 0, false},    {"b.txt", 0, 0, false},     {"c.json", 0, 0, false},
               {"d.csv", 1001, 0, true},  {"e.txt", 0, 2.0, true},    {"f.json", 77777, 3.0, false},
               {"g.csv", 0, 2.0, false},  {"h.json", 400009, 0, false}};
  for (const auto& c : cases) {
    std::string args = "export " + Path("long.env") + " -o " + Path(c.szOut) + " --memory 1M";
    if (c.points) args += " --points " + std::to_string(c.points);
    if (c.duration > 0) args += " --duration " + Number(c.duration);
    if (c.bComma) args += " --decimal comma";
    const Result r = Run(args);
    ASSERT_EQ(r.code, 0) << c.szOut << ": " << r.err;
    const Timed t = Retime(m_values, 0.5, 0.001, c.points, c.duration);
    const std::string name = c.szOut;
    const std::string expected = name.ends_with(".csv")   ? CsvOf(t, c.bComma)
                                 : name.ends_with(".txt") ? TxtOf(t, c.bComma)
                                                          : JsonOf(t);
    EXPECT_TRUE(Slurp(Path(c.szOut)) == expected) << c.szOut;
  }
  // An envelope file of the resampled values: the one a Block saves.
  ASSERT_EQ(Run("export " + Path("long.env") + " -o " + Path("r.env") + " --points 4099 --memory 1M").code, 0);
  const Timed t = Retime(m_values, 0.5, 0.001, 4099, 0);
  blk::Block b(4099);
  std::copy(t.values.begin(), t.values.end(), &b[0]);
  b.Origin() = t.origin;
  b.Step() = t.step;
  ASSERT_TRUE(b.Save(Path("expected.env").c_str()));
  EXPECT_TRUE(Slurp(Path("r.env")) == Slurp(Path("expected.env")));
  // A WAV of one sample per value (300.007 s at 1000 Hz) as they are, and
  // one of the amplitudes normalised.
  ASSERT_EQ(Run("export " + Path("long.env") + " -o " + Path("v.wav") +
                " --duration 300.007 --rate 1000 --raw --memory 1M").code, 0);
  ASSERT_EQ(Run("export " + Path("long.env") + " -o " + Path("w.wav") +
                " --duration 2 --rate 8000 --amplitude --normalise --memory 1M").code, 0);
  const WavFile plain = ReadWav(Slurp(Path("v.wav"))), shaped = ReadWav(Slurp(Path("w.wav")));
  ASSERT_TRUE(plain.bValid && shaped.bValid) << plain.problem << shaped.problem;
  ASSERT_EQ(plain.samples.size(), std::size_t(kN));
  std::size_t nWrong = 0;
  for (int k = 0; k < kN; ++k) nWrong += plain.samples[k] != static_cast<float>(m_values[k]);
  D root(m_values.size());
  for (std::size_t k = 0; k < root.size(); ++k) root[k] = std::sqrt(m_values[k]);
  const double peak = *std::max_element(root.begin(), root.end());
  for (double& a : root) a /= peak;
  const D expected = Resampled(root, 16000);
  ASSERT_EQ(shaped.samples.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) nWrong += shaped.samples[i] != static_cast<float>(expected[i]);
  EXPECT_EQ(nWrong, 0u);
}

// The formats that need every value at hand are refused by the budget
// before the file is read, naming it, and leave no file; within the budget
// the same exports are written.
TEST_F(CliStream, WholeEnvelopeFormatsAreRefusedBeyondTheBudget) {
  for (const char* szFormat : {"wavetable", "wt", "breakpoints", "midi", "sfz", "vitallfo"}) {
    const std::string out = Path(std::string("out.") + szFormat);
    const std::string args = "export " + Path("long.env") + " -o " + out + " --format " + szFormat;
    const Result r = Run(args + " --memory 1M");
    EXPECT_EQ(r.code, 1) << szFormat;
    EXPECT_TRUE(r.err.starts_with("imgenv export: " + Path("long.env") + ": a " + szFormat +
                                  " export holds the whole envelope, "))
        << r.err;
    EXPECT_NE(r.err.find("bytes, more than the memory budget of 1048576 bytes (--memory)\n"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(out)) << szFormat;
  }
  EXPECT_EQ(Run("export " + Path("long.env") + " -o " + Path("out.txt") +
                " --format breakpoints --memory 64M").code, 0);
  // The frames of a wavetable are held together: each fits, both do not.
  const Result r = Run("export " + Path("long.env") + " " + Path("long.env") + " -o " +
                       Path("t.wav") + " --format wavetable --memory 13M");
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.starts_with("imgenv export: " + Path("long.env") + ": a wavetable export")) << r.err;
  EXPECT_EQ(Run("export " + Path("long.env") + " -o " + Path("t.wav") +
                " --format wavetable --memory 13M").code, 0);
}

// --points of the largest count: streamed into an envelope file as far as
// the file may grow (here 2 MiB, the 16 GiB of the whole never held), and
// refused before any allocation where the whole envelope is needed.
TEST_F(CliStream, TheLargestPointCountIsStreamedOrRefused) {
  SaveEnvelope(Path("small.env"), {1, 4, 2, 8, 5}, 0, 0.1);
  const Result refused = Run("export " + Path("small.env") + " -o " + Path("b.txt") +
                             " --format breakpoints --points 2147483647 --memory 1G");
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(refused.err.starts_with("imgenv export: " + Path("small.env") + ": a breakpoints export"))
      << refused.err;
  // Beyond the file size limit a write fails (the signal ignored, as a
  // shell may leave it) with the system's message.
  const Result cut = RunShell("trap '' XFSZ; ulimit -f 2048; '" IMGENV_BINARY "' export " +
                              Path("small.env") + " -o " + Path("huge.env") +
                              " --points 2147483647 --memory 1M");
  EXPECT_EQ(cut.code, 1);
  EXPECT_EQ(cut.err, "imgenv export: cannot write " + Path("huge.env") + ": File too large\n");
  EXPECT_FALSE(fs::exists(Path("huge.env")));
}

// Under an address-space limit of 32 MiB an envelope file of 64 MB is
// exported and rendered: nothing holds its values. The budget follows the
// limit, so a format that needs them all is refused, not failed midway.
TEST_F(Cli, StreamedExportsAndRenderFitInLessThanTheEnvelope) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' shadow memory takes more than the limit";
  constexpr int kN = 8'000'000;
  blk::Block b(kN);
  for (int k = 0; k < kN; ++k) b[k] = 1.0 + 0.5 * std::sin(k * 1e-4);
  b.Step() = 1.0 / 48000;
  ASSERT_TRUE(b.Save(Path("big.env").c_str()));
  const std::string limit = "ulimit -v 32768; '" IMGENV_BINARY "' ";
  const std::string in = Path("big.env") + " -o ";
  for (const std::string& args :
       {"export " + in + Path("copy.env"), "export " + in + Path("a.csv") + " --points 1000",
        "export " + in + Path("a.wav") + " --duration 0.05 --rate 8000",
        "render " + in + Path("tone.wav") + " --duration 0.05 --rate 8000"}) {
    const Result r = RunShell(limit + args);
    EXPECT_EQ(r.code, 0) << args << ": " << r.err;
  }
  EXPECT_TRUE(Slurp(Path("copy.env")) == Slurp(Path("big.env")));
  EXPECT_EQ(Lines(Slurp(Path("a.csv"))), 1001);
  EXPECT_EQ(ReadWav(Slurp(Path("tone.wav"))).samples.size(), 400u);
  const Result r = RunShell(limit + "export " + in + Path("b.txt") + " --format breakpoints");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("a breakpoints export holds the whole envelope"), std::string::npos) << r.err;
}

// render makes the tone's samples as it writes them, from the envelope read
// piece by piece: every sample as the definition has it, with fewer samples
// than values and with more.
TEST_F(Cli, LongEnvelopesRenderPieceByPiece) {
  constexpr int kN = 30011;
  blk::Block b(kN);
  for (int k = 0; k < kN; ++k) b[k] = 1.0 + std::sin(k * 0.002) + (k == 20000 ? 5.0 : 0.0);
  ASSERT_TRUE(b.Save(Path("long.env").c_str()));
  D amplitude(kN);
  for (int k = 0; k < kN; ++k) amplitude[k] = std::sqrt(b[k]);
  const double peak = *std::max_element(amplitude.begin(), amplitude.end());
  for (double& a : amplitude) a /= peak;
  for (const char* duration : {"0.25", "2"}) {  // 2000 samples, then 16000
    const Result r = Run("render " + Path("long.env") + " -o " + Path("tone.wav") +
                         " --rate 8000 --tone 440 --duration " + duration);
    ASSERT_EQ(r.code, 0) << r.err;
    const WavFile wav = ReadWav(Slurp(Path("tone.wav")));
    const D shape = Resampled(amplitude, static_cast<std::size_t>(std::round(std::stod(duration) * 8000)));
    ASSERT_EQ(wav.samples.size(), shape.size()) << duration;
    std::size_t nWrong = 0;
    for (std::size_t i = 0; i < shape.size(); ++i)
      nWrong += wav.samples[i] != static_cast<float>(shape[i] * std::sin(2 * M_PI * 440.0 / 8000 * double(i)));
    EXPECT_EQ(nWrong, 0u) << duration;
  }
}
