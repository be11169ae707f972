// The exports loaded into the programs they are for, run headless: Csound
// renders the breakpoints, SuperCollider's sclang evaluates the Env, Pd
// plays the vline~ message, and the README's recipes run as written. A test
// whose program is not installed skips, naming it (tools/install-deps
// installs them all).
#include <cmath>
#include <regex>

#include "CliTestUtil.h"
#include "WavReader.h"

namespace {

const char* const kExamples[] = {"envelope.bmp", "palette.bmp", "transparent.png"};

// The examples are 320 columns wide: 0.319 s is one millisecond a column, 48
// samples at 48 kHz, so that every column falls on a sample.
constexpr double kDuration = 0.319;
constexpr int kSamplesPerColumn = 48;

bool Have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

D NumbersIn(const std::string& text) {
  D v;
  std::istringstream in(text);
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// The largest distance in dB (of power ratios) of got from want, each heard
// as at least 90 dB below the peak of want.
double WorstDb(const D& got, const D& want) {
  const double dFloor = *std::max_element(want.begin(), want.end()) * 1e-9;
  double worst = 0.0;
  for (std::size_t k = 0; k < want.size(); ++k)
    worst = std::max(worst, 10 * std::fabs(std::log10(std::max(got[k], dFloor) /
                                                     std::max(want[k], dFloor))));
  return worst;
}

// The fenced block after "<!-- file: NAME -->" in the README.
std::string Recipe(const std::string& name) {
  const std::string readme = Slurp(IMGENV_SOURCE_DIR "/README.md");
  const std::size_t marker = readme.find("<!-- file: " + name + " -->\n```\n");
  if (marker == std::string::npos) return "";
  const std::size_t start = readme.find('\n', readme.find("```", marker)) + 1;
  return readme.substr(start, readme.find("\n```", start) + 1 - start);
}

// Csound renders aenv of env.orc, scaled by 1/dScale, into a float WAV.
const char kMeasureCsd[] = R"(<CsoundSynthesizer>
<CsOptions>
-d -W -f -o aenv.wav
</CsOptions>
<CsInstruments>
sr = 48000
ksmps = 1
nchnls = 1
0dbfs = 1
instr 1
#include "env.orc"
  out aenv * p4
endin
</CsInstruments>
<CsScore>
i 1 0 DURATION SCALE
</CsScore>
</CsoundSynthesizer>
)";

class Tools : public Cli {
protected:
  // The default trace of an example, its values.
  D Trace(const char* example) {
    const Result r = Run(std::string("trace '" IMGENV_SOURCE_DIR "/examples/") + example +
                         "' -o e.env");
    EXPECT_EQ(r.code, 0) << r.err;
    return Stored(Path("e.env"));
  }

  // Runs a program in the test's folder, its home there too (sclang keeps
  // its settings in it), with no display.
  Result Tool(const std::string& command) const {
    return RunShell("env HOME='" + m_dir + "' XDG_RUNTIME_DIR='" + m_dir +
                    "' QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 timeout 120 " +
                    command);
  }

  // Csound's rendering of env.orc over dSeconds, sampled at each column of n.
  D CsoundColumns(std::size_t n, double dSeconds, double dPeak) {
    std::string csd = kMeasureCsd;
    csd.replace(csd.find("DURATION"), 8, std::to_string(dSeconds + 0.001));
    csd.replace(csd.find("SCALE"), 5, std::to_string(1.0 / dPeak));
    WriteFile(Path("measure.csd"), csd);
    const Result r = Tool("csound measure.csd");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    const WavFile w = ReadWav(Slurp(Path("aenv.wav")));
    EXPECT_TRUE(w.bValid) << w.problem;
    D at;
    for (std::size_t k = 0; k < n && k * kSamplesPerColumn < w.samples.size(); ++k)
      at.push_back(double(w.samples[k * kSamplesPerColumn]) * dPeak);
    return at;
  }
};

// The samples are floats: a level off by a relative 2^-24 is 5e-7 dB off.
constexpr double kFileRounding = 1e-5;

}  // namespace

TEST_F(Tools, CsoundRendersTheBreakpointsWithinHalfADecibel) {
  if (!Have("csound")) GTEST_SKIP() << "csound is not installed (tools/install-deps)";
  for (const char* example : kExamples) {
    const D v = Trace(example);
    ASSERT_EQ(v.size(), 320u);
    const Result r = Run("export e.env -o env.orc --format breakpoints --style csound --duration " +
                         std::to_string(kDuration));
    ASSERT_EQ(r.code, 0) << r.err;
    const D rendered = CsoundColumns(v.size(), kDuration, *std::max_element(v.begin(), v.end()));
    ASSERT_EQ(rendered.size(), v.size()) << example;
    EXPECT_LE(WorstDb(rendered, v), 0.5 + kFileRounding) << example;
  }
}

TEST_F(Tools, CsoundTakesAListLongerThanOneOpcodeHolds) {
  if (!Have("csound")) GTEST_SKIP() << "csound is not installed (tools/install-deps)";
  Trace("envelope.bmp");
  // 2000 points a millisecond apart, linear between the columns: straight
  // in dB only in pieces, some 1300 segments at no error.
  ASSERT_EQ(Run("export e.env -o fine.env --points 2000 --duration 1.999").code, 0);
  const D v = Stored(Path("fine.env"));
  ASSERT_EQ(Run("export fine.env -o env.orc --format breakpoints --style csound "
                "--max-error 0dB").code, 0);
  const std::string orc = Slurp(Path("env.orc"));
  ASSERT_NE(orc.find("aenv2 expseg 1, "), std::string::npos) << "more than one statement";
  EXPECT_NE(orc.find("aenv = aenv1 * aenv2"), std::string::npos);
  const D rendered = CsoundColumns(v.size(), 1.999, *std::max_element(v.begin(), v.end()));
  ASSERT_EQ(rendered.size(), v.size());
  EXPECT_LE(WorstDb(rendered, v), kFileRounding);
}

TEST_F(Tools, SclangEvaluatesTheEnvWithinHalfADecibel) {
  if (!Have("sclang")) GTEST_SKIP() << "sclang is not installed (tools/install-deps)";
  WriteFile(Path("at.scd"),
            "var e = thisProcess.interpreter.executeFile(\"env.scd\");\n"
            "File.use(\"at.txt\", \"w\", { |f| 320.do { |k| "
            "f.write(e.at(k * 0.001).asStringPrec(17) ++ \"\\n\") } });\n"
            "0.exit;\n");
  for (const char* example : kExamples) {
    const D v = Trace(example);
    ASSERT_EQ(Run("export e.env -o env.scd --format breakpoints --style supercollider "
                  "--duration " + std::to_string(kDuration)).code, 0);
    const Result r = Tool("sclang at.scd");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const D at = NumbersIn(Slurp(Path("at.txt")));
    ASSERT_EQ(at.size(), v.size()) << example << ": " << r.out;
    EXPECT_LE(WorstDb(at, v), 0.5) << example;
    fs::remove(Path("at.txt"));
  }
}

TEST_F(Tools, PdPlaysTheVlineMessageWithinHalfADecibel) {
  if (!Have("pd")) GTEST_SKIP() << "pd is not installed (tools/install-deps)";
  for (const char* example : kExamples) {
    const D v = Trace(example);
    ASSERT_EQ(Run("export e.env -o env.txt --format breakpoints --style pd --duration " +
                  std::to_string(kDuration)).code, 0);
    // The message as a message box holds it (its commas escaped), into
    // vline~, recorded by tabwrite~ and written out as text.
    std::string message = Slurp(Path("env.txt"));
    message.pop_back();
    for (std::size_t at = 0; (at = message.find(',', at)) != std::string::npos; at += 3)
      message.replace(at, 1, " \\,");
    WriteFile(Path("play.pd"), "#N canvas 0 0 450 300 12;\n"
                               "#X obj 10 10 loadbang;\n"
                               "#X obj 10 40 t b b b;\n"
                               "#X msg 10 70 " + message + ";\n"
                               "#X obj 10 100 vline~;\n"
                               "#X obj 10 130 tabwrite~ rec;\n"
                               "#X obj 200 70 delay 400;\n"
                               "#X msg 200 100 \\; rec write played.txt \\; pd quit;\n"
                               "#X obj 300 10 table rec 16000;\n"
                               "#X msg 300 40 \\; pd dsp 1;\n"
                               "#X connect 0 0 1 0;\n#X connect 1 0 2 0;\n#X connect 1 1 4 0;\n"
                               "#X connect 1 2 8 0;\n#X connect 1 0 5 0;\n#X connect 2 0 3 0;\n"
                               "#X connect 3 0 4 0;\n#X connect 5 0 6 0;\n");
    const Result r = Tool("pd -nogui -nosound -batch -r 48000 -stderr play.pd");
    ASSERT_EQ(r.code, 0) << r.err;
    const D played = NumbersIn(Slurp(Path("played.txt")));
    ASSERT_GE(played.size(), v.size() * kSamplesPerColumn);
    // vline~ writes each sample as of the end of its period: column k, at
    // sample 48 k, is the sample before.
    D at{played[0]};
    for (std::size_t k = 1; k < v.size(); ++k) at.push_back(played[k * kSamplesPerColumn - 1]);
    at[0] = v[0];  // the first level is set at once, before the first sample ends
    // Pd writes 6 digits: a relative 5e-6 is 2e-5 dB.
    EXPECT_LE(WorstDb(at, v), 0.5 + 1e-4) << example;
    fs::remove(Path("played.txt"));
  }
}

TEST_F(Tools, TheReadmeRecipesRun) {
  const D v = Trace("envelope.bmp");
  if (Have("csound")) {
    ASSERT_EQ(Run("export e.env -o env.orc --format breakpoints --style csound --duration 2").code,
              0);
    ASSERT_EQ(Run("export e.env -o curve.txt").code, 0);
    for (const char* name : {"tone", "table"}) {
      const std::string csd = Recipe(std::string(name) + ".csd");
      ASSERT_NE(csd, "") << name << ".csd is not in the README";
      WriteFile(Path(std::string(name) + ".csd"), csd);
      const Result r = Tool(std::string("csound ") + name + ".csd");
      ASSERT_EQ(r.code, 0) << r.out << r.err;
      const WavFile w = ReadWav(Slurp(Path(std::string(name) + ".wav")));
      ASSERT_TRUE(w.bValid) << w.problem;
      EXPECT_EQ(w.samples.size(), 96000u) << name;
      // The envelope's top, 10^6, is the amplitude 1.
      const float peak = *std::max_element(w.samples.begin(), w.samples.end());
      EXPECT_GT(peak, 0.99f) << name;
      EXPECT_LE(peak, 1.0f) << name;
    }
  } else {
    std::cout << "[  SKIPPED ] the Csound recipes: csound is not installed\n";
  }
  if (Have("sclang")) {
    ASSERT_EQ(Run("export e.env -o curve.scd --format breakpoints --style supercollider "
                  "--duration 2").code, 0);
    std::string scd = Recipe("play.scd");
    ASSERT_NE(scd, "") << "play.scd is not in the README";
    // Playing needs a server: the function is compiled but not played.
    const std::size_t play = scd.rfind(".play;");
    ASSERT_NE(play, std::string::npos);
    scd.replace(play, 6, ".def.postln;");
    WriteFile(Path("play.scd"), scd + "0.exit;\n");
    const Result r = Tool("sclang play.scd");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\n2.0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("FunctionDef"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
  } else {
    std::cout << "[  SKIPPED ] the SuperCollider recipe: sclang is not installed\n";
  }
  if (Have("pd")) {
    ASSERT_EQ(Run("export e.env -o curve.txt").code, 0);
    const std::string patch = Recipe("array.pd");
    ASSERT_NE(patch, "") << "array.pd is not in the README";
    // The recipe's 4 lines, then what writes the array back and quits.
    WriteFile(Path("array.pd"), patch + "#X obj 200 10 loadbang;\n#X obj 200 40 delay 1;\n"
                                        "#X msg 200 70 \\; env write back.txt \\; pd quit;\n"
                                        "#X connect 3 0 4 0;\n#X connect 4 0 5 0;\n");
    const Result r = Tool("pd -nogui -nosound -batch -stderr array.pd");
    ASSERT_EQ(r.code, 0) << r.err;
    const D back = NumbersIn(Slurp(Path("back.txt")));
    ASSERT_EQ(back.size(), v.size());
    for (std::size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(back[k], v[k], 1e-5 * v[k]) << k;
  } else {
    std::cout << "[  SKIPPED ] the Pd recipe: pd is not installed\n";
  }
}

TEST_F(Tools, SoxConvertsAWavetableTo16BitsWithinOneStep) {
  if (!Have("sox")) GTEST_SKIP() << "sox is not installed (tools/install-deps)";
  for (const char* example : kExamples) {
    Trace(example);
    fs::rename(Path("e.env"), Path(std::string(example) + ".env"));
  }
  ASSERT_EQ(Run("export envelope.bmp.env palette.bmp.env transparent.png.env -o t.wav "
                "--format wavetable --size 512").code, 0);
  // -D: no dither, so that each sample is rounded, not noised.
  const Result r = Tool("sox -D t.wav -b 16 t16.wav");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<float> floats = ReadWav(Slurp(Path("t.wav"))).samples;
  ASSERT_EQ(floats.size(), 3u * 512);
  // The 16-bit file's data chunk, walked to from the RIFF layout.
  const std::string bytes = Slurp(Path("t16.wav"));
  std::size_t at = 12;
  while (at + 8 <= bytes.size() && bytes.compare(at, 4, "data") != 0)
    at += 8 + Le32(bytes, at + 4) + Le32(bytes, at + 4) % 2;
  ASSERT_EQ(Le32(bytes, at + 4), 2 * floats.size());
  for (std::size_t k = 0; k < floats.size(); ++k) {
    const auto s16 = static_cast<std::int16_t>(Le16(bytes, at + 8 + 2 * k));
    ASSERT_LE(std::fabs(double(s16) - 32768.0 * floats[k]), 1.0) << k;  // 1.0 is 32767
  }
}

TEST_F(Tools, MidoReadsTheControllerTrack) {
  if (std::system("/usr/bin/python3 -c 'import mido' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-mido is not installed (tools/install-deps)";
  const D v = Trace("envelope.bmp");
  ASSERT_EQ(Run("export e.env -o e.mid --duration 2 --cc 74 --tempo 100 --ppq 240").code, 0);
  WriteFile(Path("read.py"),
            "import mido\n"
            "f = mido.MidiFile('e.mid')\n"
            "tick = 0\n"
            "for m in f.tracks[0]:\n"
            "    tick += m.time\n"
            "    if m.type == 'set_tempo': print('tempo', m.tempo)\n"
            "    elif m.type == 'control_change': print('cc', m.channel, m.control, tick, m.value)\n"
            "    elif m.type == 'end_of_track': print('end', tick)\n"
            "print('seconds', f.length)\n");
  const Result r = Tool("/usr/bin/python3 read.py");
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream in(r.out);
  std::string word;
  in >> word;
  ASSERT_EQ(word, "tempo") << r.out;
  int tempo = 0;
  in >> tempo;
  EXPECT_EQ(tempo, 600000) << "60 000 000 / 100";
  // Each event's value is the level of the envelope at its tick: 2 s of
  // 800 ticks over the 319 steps between the columns.
  const double dPeak = *std::max_element(v.begin(), v.end());
  int nEvents = 0;
  for (std::string kind; in >> kind && kind == "cc";) {
    int channel, control, value;
    long tick;
    in >> channel >> control >> tick >> value;
    EXPECT_EQ(channel, 0);
    EXPECT_EQ(control, 74);
    const double x = double(tick) / 800 * 319;
    const std::size_t k = std::min<std::size_t>(std::size_t(x), 318);
    const double power = v[k] + (v[k + 1] - v[k]) * (x - double(k));
    EXPECT_EQ(value, std::lround(127 * std::sqrt(power / dPeak))) << tick;
    ++nEvents;
  }
  EXPECT_GT(nEvents, 50);
  EXPECT_NE(r.out.find("end 800\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("seconds 2.0\n"), std::string::npos) << r.out;
}

TEST_F(Tools, SclangHoldsAndLoopsWhereTheExportSays) {
  if (!Have("sclang")) GTEST_SKIP() << "sclang is not installed (tools/install-deps)";
  const D v = Trace("envelope.bmp");
  ASSERT_EQ(Run("export e.env -o held.scd --format breakpoints --style supercollider "
                "--duration 0.319 --sustain 0.2").code, 0);
  ASSERT_EQ(Run("export e.env -o looped.scd --format breakpoints --style supercollider "
                "--duration 0.319 --loop 100ms:250ms").code, 0);
  WriteFile(Path("nodes.scd"),
            "var h = thisProcess.interpreter.executeFile(\"held.scd\");\n"
            "var l = thisProcess.interpreter.executeFile(\"looped.scd\");\n"
            "var at = { |e, i| e.times.keep(i).sum };\n"
            "[\"held\", at.(h, h.releaseNode).asStringPrec(12), h.levels[h.releaseNode].asStringPrec(17),"
            " h.loopNode.isNil].postln;\n"
            "[\"looped\", at.(l, l.loopNode).asStringPrec(12), at.(l, l.releaseNode).asStringPrec(12)]"
            ".postln;\n"
            "0.exit;\n");
  const Result r = Tool("sclang nodes.scd");
  ASSERT_EQ(r.code, 0) << r.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(\[ held, 0\.2, ([0-9.e+-]+), true \])")))
      << r.out;
  EXPECT_EQ(std::stod(m[1]), v[200]) << "the level held is the envelope's at 0.2 s";
  EXPECT_NE(r.out.find("[ looped, 0.1, 0.25 ]"), std::string::npos) << r.out;
}
