// Every format option either changes what its formats write or is refused
// for a format that does not take it, naming the format; the levels a
// player takes; and the default WAV of a default trace as sox plays it.
#include <map>
#include <set>
#include <sstream>

#include "CliTestUtil.h"
#include "WavReader.h"

namespace {

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const char* const kFormats[] = {"csv", "txt", "json", "wav", "wavetable", "wt",
                                "breakpoints", "midi", "sfz", "vitallfo", "env"};

// Each option as given, and the formats that take it, as the help lists them.
const std::map<std::string, std::set<std::string>> kTakenBy = {
    {"--decimal comma", {"csv", "txt"}},
    {"--rate 8000", {"wav", "wavetable"}},
    {"--normalise", {"wav"}},
    {"--raw", {"wav"}},
    {"--amplitude", {"csv", "txt", "json", "wav"}},
    {"--levels db", {"csv", "txt", "json", "wav"}},
    {"--y-unit V", {"csv", "json"}},
    {"--size 256", {"wavetable", "wt"}},
    {"--keep-dc", {"wavetable", "wt"}},
    {"--seamless", {"wavetable", "wt"}},
    {"--values amplitude", {"breakpoints", "midi", "sfz", "vitallfo"}},
    {"--max-error 5dB", {"breakpoints"}},
    {"--floor -20dB", {"breakpoints", "sfz"}},
    {"--segments 1", {"breakpoints"}},
    {"--style pd", {"breakpoints"}},
    {"--sustain 0.5", {"breakpoints", "sfz"}},
    {"--loop 0.25:1", {"breakpoints", "wav"}},
    {"--cc 7", {"midi"}},
    {"--tempo 90", {"midi"}},
    {"--ppq 96", {"midi"}},
};

}  // namespace

TEST_F(Cli, EveryFormatOptionActsOrIsRefused) {
  // Power ratios over 2 s (no time axis): a rise, a hold and a fall.
  SaveEnvelope(Path("e.env"),
               {1, 10, 1e3, 1e5, 1e6, 3e5, 2e5, 2e5, 2e5, 2e5, 1e5, 1e4, 1e3, 0.5, 0.25, 1, 1, 1, 1, 0.5, 1},
               0, 1);
  for (const std::string format : kFormats) {
    // --sustain and --loop hold a note in supercollider breakpoints only.
    const std::string base = "export e.env -o base.out --format " + format +
                             (format == "breakpoints" ? " --style supercollider" : "");
    ASSERT_EQ(Run(base).code, 0) << base;
    const std::string written = Slurp(Path("base.out"));
    for (const auto& [option, formats] : kTakenBy) {
      const std::string args = std::string(base).replace(base.find("base.out"), 8, "with.out") + " " + option;
      const Result r = Run(args);
      const std::string name = option.substr(0, option.find(' '));
      if (!formats.count(format)) {
        // One line naming the option and the format.
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(r.err.rfind("imgenv export: " + name, 0), 0u) << args << ": " << r.err;
        const bool bNamed = format == "env" ? r.err.find(" (env): ") != std::string::npos
                                            : r.err.find(" to " + format + ": ") != std::string::npos ||
                                                  r.err.find(": " + format + " ") != std::string::npos;
        EXPECT_TRUE(bNamed) << args << ": " << r.err;
        EXPECT_EQ(Lines(r.err), 1) << args << ": " << r.err;
        EXPECT_FALSE(fs::exists(Path("with.out"))) << args;
        continue;
      }
      ASSERT_EQ(r.code, 0) << args << ": " << r.err;
      // --normalise is what a WAV is anyway; --raw, its opposite, changes it.
      if (option == "--normalise")
        EXPECT_EQ(Slurp(Path("with.out")), written) << args;
      else
        EXPECT_NE(Slurp(Path("with.out")), written) << args << " changes nothing";
      fs::remove(Path("with.out"));
    }
  }
}

TEST_F(Cli, FormatOptionsThatNeedAnother) {
  SaveEnvelope(Path("e.env"), {1, 100, 1e4}, 0, 0.5);
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"-o e.csv --values amplitude",
       "--values: csv writes the values as they are; --values tells --levels what they are: give --levels too"},
      {"-o e.txt --format breakpoints --sustain 0.5",
       "--sustain: only supercollider breakpoints hold a note; give --style supercollider"},
      {"-o e.txt --format breakpoints --style csound --loop 0:0.5",
       "--loop: only supercollider breakpoints hold a note; give --style supercollider"},
      {"-o e.wav --raw --normalise", "--raw and --normalise exclude each other"},
      {"-o e.csv --levels db --amplitude", "--amplitude is --levels amplitude: give one"},
      {"-o e.csv --levels db --y-unit V",
       "--y-unit names the values as they are, and --levels gives them a unit of its own: give one"},
      {"-o e.csv --levels dB", "--levels: unknown levels \"dB\"; one of power, amplitude, db or unit"},
      {"-o e.csv --y-unit 'm s'",
       "--y-unit: \"m s\" is not a unit of 1 to 16 printable ASCII characters without spaces, commas, "
       "semicolons, quotes or backslashes"},
  };
  for (const auto& c : cases) {
    const Result r = Run(std::string("export e.env ") + c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_EQ(r.err, std::string("imgenv export: ") + c.message + "\n") << c.args;
  }
  // trace takes the same options, checked against what it writes.
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  Result r = Run("trace curve.bmp --normalise");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "imgenv trace: --normalise does not apply to an envelope file (env): only to wav\n");
  EXPECT_FALSE(fs::exists(Path("curve.env")));
  r = Run("trace curve.bmp -o curve.csv --levels unit");
  EXPECT_EQ(r.code, 0) << r.err;
}

// The power ratios 1, 100, 10^4 at 0, 0.5 and 1 s.
TEST_F(Cli, LevelsInEachFormat) {
  SaveEnvelope(Path("e.env"), {1, 100, 1e4}, 0, 0.5);
  const struct {
    const char* args;
    const char* text;
  } cases[] = {
      {"-o e.csv", "time_s,value\n0,1\n0.5,100\n1,10000\n"},
      {"-o e.csv --levels power --decimal comma", "time_s;value\n0;1\n0,5;100\n1;10000\n"},
      {"-o e.csv --levels amplitude", "time_s,value\n0,1\n0.5,10\n1,100\n"},
      {"-o e.csv --amplitude", "time_s,value\n0,1\n0.5,10\n1,100\n"},
      {"-o e.csv --levels db", "time_s,value_dB\n0,0\n0.5,20\n1,40\n"},
      {"-o e.csv --levels unit", "time_s,value\n0,0\n0.5,0.5\n1,1\n"},
      {"-o e.csv --y-unit Pa", "time_s,value_Pa\n0,1\n0.5,100\n1,10000\n"},
      {"-o e.csv --levels db --values amplitude", "time_s,value_dB\n0,0\n0.5,40\n1,80\n"},
      {"-o e.txt --levels db", "0\n20\n40\n"},
      {"-o e.json --levels db", "{\"origin\":0,\"step\":0.5,\"x_unit\":\"s\",\"y_unit\":\"dB\",\"values\":[0,20,40]}\n"},
      {"-o e.json --y-unit V", "{\"origin\":0,\"step\":0.5,\"x_unit\":\"s\",\"y_unit\":\"V\",\"values\":[1,100,10000]}\n"},
  };
  for (const auto& c : cases) {
    const Result r = Run(std::string("export e.env ") + c.args);
    ASSERT_EQ(r.code, 0) << c.args << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.args;
    const std::string file = std::string(c.args).substr(3, std::string(c.args).find(' ', 3) - 3);
    EXPECT_EQ(Slurp(Path(file)), c.text) << c.args;
  }
  // A WAV of one sample a value (1 s at 3 Hz over 3 values, exact at
  // float precision): normalised to 1 unless raw.
  const struct {
    const char* args;
    std::vector<float> samples;
  } wavs[] = {
      {"", {1e-4f, 1e-2f, 1.0f}},
      {"--raw", {1.0f, 100.0f, 1e4f}},
      {"--levels amplitude", {0.01f, 0.1f, 1.0f}},
      {"--levels db --raw", {0.0f, 20.0f, 40.0f}},
      {"--levels unit", {0.0f, 0.5f, 1.0f}},
  };
  for (const auto& w : wavs) {
    ASSERT_EQ(Run(std::string("export e.env -o e.wav --rate 3 ") + w.args).code, 0) << w.args;
    const WavFile wav = ReadWav(Slurp(Path("e.wav")));
    ASSERT_TRUE(wav.bValid) << wav.problem;
    ASSERT_EQ(wav.samples.size(), w.samples.size()) << w.args;
    for (std::size_t k = 0; k < w.samples.size(); ++k) EXPECT_FLOAT_EQ(wav.samples[k], w.samples[k]) << w.args << " " << k;
  }
}

// What sox makes of the default WAV of a default trace: no sample clipped.
TEST_F(Cli, TheDefaultWavPlaysInSoxWithoutClipping) {
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sox (tools/install-deps installs it)";
  const std::string picture = IMGENV_SOURCE_DIR "/examples/envelope.bmp";
  ASSERT_EQ(Run("trace '" + picture + "' -o default.wav").code, 0);
  ASSERT_EQ(Run("trace '" + picture + "' -o raw.wav --raw").code, 0);
  const Result played = RunShell("sox default.wav -n stat");
  EXPECT_EQ(played.code, 0);
  EXPECT_EQ(played.err.find("clipped"), std::string::npos) << played.err;
  EXPECT_NE(played.err.find("Maximum amplitude:     1.000000"), std::string::npos) << played.err;
  EXPECT_NE(played.err.find("Length (seconds):      2.000000"), std::string::npos) << played.err;
  // The power ratios as they are: the clipping a player would make of them.
  EXPECT_NE(RunShell("sox raw.wav -n stat").err.find("clipped"), std::string::npos);
}

// One rule for an envelope without a time axis, in every export and in
// render: 2 s, said on standard error.
TEST_F(Cli, AnEnvelopeWithoutATimeAxisLastsTwoSeconds) {
  SaveEnvelope(Path("e.env"), {1, 2, 3, 4, 5}, 7, 1);  // 5 columns from column 7
  const std::string note =
      "has no time axis (a step of 1, one value a column): 2 s assumed; give --duration for another\n";
  Result r = Run("export e.env -o e.csv");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Slurp(Path("e.csv")), "time_s,value\n0,1\n0.5,2\n1,3\n1.5,4\n2,5\n");
  EXPECT_EQ(r.err, "imgenv export: e.env " + note);
  r = Run("export e.env -o e.txt --format breakpoints --max-error 0 --values linear");
  EXPECT_EQ(Slurp(Path("e.txt")), "0 1\n2 5\n");
  EXPECT_EQ(r.err, "imgenv export: e.env " + note);
  r = Run("render e.env -o tone.wav --rate 1000");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "imgenv render: e.env " + note);
  EXPECT_EQ(ReadWav(Slurp(Path("tone.wav"))).samples.size(), 2000u);
  // A duration given, or a format without times: no note.
  for (const char* args : {"export e.env -o d.csv --duration 1", "export e.env -o e.txt",
                           "render e.env -o t.wav --duration 1"}) {
    r = Run(args);
    EXPECT_EQ(r.code, 0) << args;
    EXPECT_EQ(r.err, "") << args;
  }
  EXPECT_EQ(Slurp(Path("d.csv")), "time_s,value\n0,1\n0.25,2\n0.5,3\n0.75,4\n1,5\n");
  // A trace written straight as CSV says it of its picture.
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  r = Run("trace curve.bmp -o curve.csv");
  EXPECT_EQ(r.err, "imgenv trace: the envelope of curve.bmp " + note);
  std::string times;
  for (const std::string& line : Split(Slurp(Path("curve.csv")))) times += line.substr(0, line.find(',')) + " ";
  EXPECT_EQ(times, "time_s 0 0.5 1 1.5 2 ");
  // Resampled, it still has none: its points last 2 s too, not a second a column.
  SaveEnvelope(Path("long.env"), {1, 2, 3, 4, 5, 6, 7, 8, 9}, 7, 1);
  r = Run("export long.env -o p.csv --points 5");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Slurp(Path("p.csv")), "time_s,value\n0,1\n0.5,3\n1,5\n1.5,7\n2,9\n");
  EXPECT_EQ(r.err, "imgenv export: long.env " + note);
  ASSERT_EQ(Run("export long.env -o p.env --points 5").code, 0);
  r = Run("export p.env -o pp.csv");
  EXPECT_EQ(Slurp(Path("pp.csv")), Slurp(Path("p.csv")));
  EXPECT_EQ(r.err, "imgenv export: p.env " + note);
  r = Run("trace curve.bmp -o curve3.csv --points 3");
  EXPECT_EQ(r.err, "imgenv trace: the envelope of curve.bmp " + note);
  times.clear();
  for (const std::string& line : Split(Slurp(Path("curve3.csv")))) times += line.substr(0, line.find(',')) + " ";
  EXPECT_EQ(times, "time_s 0 1 2 ");
}
