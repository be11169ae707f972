// imgenv export, imgenv render and trace's time and format options, run as a
// user runs them.
#include <sys/mount.h>

#include "CliTestUtil.h"
#include "WavReader.h"

// Runs the program on small envelopes and pictures in the test's own folder and compares the
// files, standard output, messages and exit codes with values worked out by hand. Input is saved
// first, a command converts it, and the result is read back as text, as an envelope or through
// ReadWav. Later steps often reuse files of earlier ones, and some tests count the folder's
// entries, so an extra file there changes their result. Tests that need scipy, sox or the right to
// mount a file system skip themselves where it is lacking.
TEST_F(Cli, ExportTextFormats) {
  // The step of 0.25 gives the envelope a time axis. With a step of 1 the program would note an
  // assumed duration on standard error, and the check for an empty one below would fail.
  SaveEnvelope(Path("e.env"), {1, 0.5, 1e6}, 0, 0.25);
  // --format wins over the file's ending, and the ending counts in capitals too. With --points 5
  // the fourth point falls midway between 0.5 and 1e6, which gives 500000.25. In the last row the
  // peak 1e6 is 60 dB, so a floor 50 dB below it is 10 dB, a power ratio of 10, and both 1 and 0.5
  // are raised to it.
  const struct {
    const char* args;
    const char* file;
    const char* text;
  } cases[] = {
      {"-o e.csv", "e.csv", "time_s,value\n0,1\n0.25,0.5\n0.5,1e+06\n"},
      {"-o e.txt", "e.txt", "1\n0.5\n1e+06\n"},
      {"-o e.json", "e.json", "{\"origin\":0,\"step\":0.25,\"x_unit\":\"s\",\"y_unit\":null,\"values\":[1,0.5,1e+06]}\n"},
      {"-o E.CSV", "E.CSV", "time_s,value\n0,1\n0.25,0.5\n0.5,1e+06\n"},
      {"-o e.data --format csv", "e.data", "time_s,value\n0,1\n0.25,0.5\n0.5,1e+06\n"},
      {"-o e.csv --format txt", "e.csv", "1\n0.5\n1e+06\n"},
      {"-o e.csv --duration 2", "e.csv", "time_s,value\n0,1\n1,0.5\n2,1e+06\n"},
      {"-o e.csv --duration 500ms --points 5", "e.csv",
       "time_s,value\n0,1\n0.125,0.75\n0.25,0.5\n0.375,500000.25\n0.5,1e+06\n"},
      {"-o e.csv --decimal comma", "e.csv", "time_s;value\n0;1\n0,25;0,5\n0,5;1e+06\n"},
      {"-o e.txt --decimal comma", "e.txt", "1\n0,5\n1e+06\n"},
      {"-o e.csv --decimal point", "e.csv", "time_s,value\n0,1\n0.25,0.5\n0.5,1e+06\n"},
      // 0.35 * 2 is 0.7 and the last time too, though 0.7 / 2 * 2 is not.
      {"-o e.csv --duration 0.7", "e.csv", "time_s,value\n0,1\n0.35,0.5\n0.7,1e+06\n"},
      {"-o e.bp --format breakpoints --max-error 0", "e.bp", "0 1\n0.25 0.5\n0.5 1e+06\n"},
      {"-o e.bp --format breakpoints --style supercollider --segments 1", "e.bp",
       "Env([1, 1e+06], [0.5], \\exp)\n"},
      {"-o e.bp --format breakpoints --style supercollider --segments 1 --values linear", "e.bp",
       "Env([1, 1e+06], [0.5])\n"},
      // Halfway from 0 dB to 60 dB, 0.5 lies 33 dB below the segment.
      {"-o e.bp --format breakpoints --style csound --max-error 34dB", "e.bp",
       "aenv expseg 1, 0.5, 1e+06\n"},
      {"-o e.bp --format breakpoints --style csound --max-error=32dB", "e.bp",
       "aenv expseg 1, 0.25, 0.5, 0.25, 1e+06\n"},
      {"-o e.bp --format breakpoints --style csound --floor -50dB --max-error 0", "e.bp",
       "aenv expseg 10, 0.25, 10, 0.25, 1e+06\n"},
  };
  for (const auto& c : cases) {
    // German writes a decimal comma, so this locale shows that numbers keep their point unless
    // --decimal comma asks otherwise.
    const Result r = Run(std::string("export e.env ") + c.args, "de_DE.UTF-8");
    EXPECT_EQ(r.code, 0) << c.args << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.args;
    EXPECT_EQ(Slurp(Path(c.file)), c.text) << c.args;
    // Several rows write the same name; without the removal a row that wrote nothing could pass on
    // an earlier row's file.
    fs::remove(Path(c.file));
  }
  const Result r = Run("export e.env -o again.env --points 5");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Stored(Path("again.env")), (D{1, 0.75, 0.5, 500000.25, 1e6}));
}

TEST_F(Cli, ExportWavFiles) {
  // Power ratios whose square roots are 1, 2 and 4; divided by the peak 4 they become the
  // amplitudes 0.25, 0.5 and 1.
  SaveEnvelope(Path("e.env"), {1, 4, 16}, 0, 0.5);
  const Result r = Run("export e.env -o e.wav --rate 4 --amplitude --normalise");
  ASSERT_EQ(r.code, 0) << r.err;
  WavFile w = ReadWav(Slurp(Path("e.wav")));
  ASSERT_TRUE(w.bValid) << w.problem;
  // Format 3 is IEEE floating point in the WAV standard.
  EXPECT_EQ(w.iFormat, 3);
  EXPECT_EQ(w.iRate, 4u);
  // One second at 4 Hz: the amplitudes 0.25, 0.5, 1 stretched over 4 samples.
  const std::vector<double> expected = {0.25, 0.25 + 0.25 * 2 / 3, 0.5 + 0.5 / 3, 1.0};
  ASSERT_EQ(w.samples.size(), expected.size());
  // The samples are 32-bit floats: compared at float precision.
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_FLOAT_EQ(w.samples[k], static_cast<float>(expected[k])) << k;
  EXPECT_EQ(w.iFactSamples, 4u);

  ASSERT_EQ(Run("export e.env -o t.wav --format wavetable --size 512").code, 0);
  w = ReadWav(Slurp(Path("t.wav")));
  ASSERT_EQ(w.samples.size(), 512u);
  EXPECT_EQ(w.chunks.at("clm "), "<!>512 00000000 wavetable (imgenv)");
  // Two little-endian 32-bit numbers, 1 and 0x200. The length 8 is passed because the text would
  // otherwise end at its first zero byte.
  EXPECT_EQ(w.chunks.at("srge"), std::string("\1\0\0\0\0\2\0\0", 8)) << "version 1, 512";

  ASSERT_EQ(Run("render e.env -o tone.wav --duration 100ms --rate 8000 --tone 1000").code, 0);
  w = ReadWav(Slurp(Path("tone.wav")));
  // 0.1 s at 8000 Hz. A 1000 Hz tone then takes 8 samples a cycle, so sample 2 is the first crest.
  ASSERT_EQ(w.samples.size(), 800u);
  EXPECT_EQ(w.iRate, 8000u);
  // sin(pi/2) at 1 kHz, under the amplitude 1/4 .. 1/2 of the first half.
  EXPECT_FLOAT_EQ(w.samples[2], static_cast<float>(0.25 + 0.25 * (4.0 / 799)));
  const float peak = *std::max_element(w.samples.begin(), w.samples.end());
  EXPECT_LE(peak, 1.0f);
  // The last crest is sample 794, where the amplitude has reached about 0.994, so the peak comes
  // close to 1 without meeting it.
  EXPECT_GT(peak, 0.99f);
}

TEST_F(Cli, WavFilesReadByScipy) {
  if (std::system("/usr/bin/python3 -c 'import scipy.io.wavfile' 2>/dev/null") != 0)
    GTEST_SKIP() << "no scipy";
  SaveEnvelope(Path("e.env"), {1, 100, 10000, 1}, 0, 1);
  ASSERT_EQ(Run("export e.env -o e.wav").code, 0);
  ASSERT_EQ(Run("export e.env -o t.wav --format wavetable").code, 0);
  // Equal values make a tone of constant level, which must swing the full way from -1 to 1 once
  // normalised.
  SaveEnvelope(Path("flat.env"), {5, 5}, 0, 1);
  ASSERT_EQ(Run("render flat.env -o r.wav --duration 0.5").code, 0);
  const std::string out = Path("scipy.out");
  // The shell changes into the test's folder so that the script gets plain file names, while its
  // output goes to a full path.
  ASSERT_EQ(std::system(("cd '" + m_dir +
                         "' && /usr/bin/python3 '" IMGENV_SOURCE_DIR
                         "/tests/support/read_wav.py' e.wav t.wav r.wav >'" +
                         out + "'")
                            .c_str()),
            0);
  // The first file's 0.0001 is the value 1 over the peak 10000. The mean 3367 is that of the
  // joined line, not of the four values: its three segments average 50.5, 5050 and 5000.5.
  EXPECT_EQ(Slurp(out),
            // No time axis: 2 s at 48 kHz, normalised to a peak of 1.
            "48000 float32 96000 0.0001 1.0 0.0001\n"
            // The polyline 1, 100, 10^4, 1 less its mean 3367: 6633 is 1.
            "48000 float32 2048 -0.5075 1.0 -0.5075\n"
            "48000 float32 24000 -1.0 1.0 0.0\n");
}

TEST_F(Cli, TraceTimeAndFormats) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  const D v = Expected(0.5, 60, false);
  Result r = Run("trace curve.bmp --linear -o d.env --duration 250ms");
  ASSERT_EQ(r.code, 0) << r.err;
  blk::Block b;
  ASSERT_TRUE(b.Load(Path("d.env").c_str(), 0, -1));
  EXPECT_EQ(Values(b), v) << "the values stay";
  EXPECT_EQ(b.Origin(), 0.0);
  // Five values span four steps: 0.25 s / 4.
  EXPECT_EQ(b.Step(), 0.0625);
  r = Run("trace curve.bmp --linear -o p.env --points 3");
  ASSERT_EQ(r.code, 0) << r.err;
  // Three points over five columns fall exactly on columns 0, 2 and 4, so nothing is interpolated.
  EXPECT_EQ(Stored(Path("p.env")), (D{v[0], v[2], v[4]}));
  r = Run("trace curve.bmp --linear -o same.env --points 5");
  EXPECT_EQ(Stored(Path("same.env")), v) << "the width: unchanged";

  // -o OUT.csv writes what export writes of the envelope file.
  ASSERT_EQ(Run("trace curve.bmp --duration 1 -o direct.csv").code, 0);
  // The duration is stored in the envelope as its step, so export needs no --duration to arrive at
  // the same times.
  ASSERT_EQ(Run("trace curve.bmp --duration 1 -o t.env").code, 0);
  ASSERT_EQ(Run("export t.env -o exported.csv").code, 0);
  EXPECT_EQ(Slurp(Path("direct.csv")), Slurp(Path("exported.csv")));
  // A header and one line for each of the 5 columns.
  EXPECT_EQ(Lines(Slurp(Path("direct.csv"))), 6);

  // trace treats an unknown ending as an envelope file, whereas export refuses one with code 2.
  ASSERT_EQ(Run("trace curve.bmp -o curve.data").code, 0);
  EXPECT_EQ(Stored(Path("curve.data")), Expected(0.5, 60, true)) << "other names: an envelope file";

  fs::create_directories(Path("out"));
  r = Run("trace curve.bmp --format wav --outdir out --duration 0.5 --rate 100");
  ASSERT_EQ(r.code, 0) << r.err;
  // Without -o the name comes from the picture and the ending from the format, inside --outdir.
  const WavFile w = ReadWav(Slurp(Path("out/curve.wav")));
  ASSERT_TRUE(w.bValid) << w.problem;
  EXPECT_EQ(w.samples.size(), 50u);
  ASSERT_EQ(Run("trace curve.bmp --format json").code, 0);
  // Without a time axis the 5 columns are taken to last 2 s.
  EXPECT_EQ(Slurp(Path("curve.json")).rfind("{\"origin\":0,\"step\":0.5,\"x_unit\":\"s\",\"y_unit\":null,\"values\":[", 0), 0u);
}

TEST_F(Cli, TheLastTimeIsTheDuration) {
  SaveEnvelope(Path("e.env"), {1, 2, 3, 4, 5, 6, 7, 8}, 0, 1);
  // 79 steps of 0.7 / 79 add up to 0.6999999999999998.
  ASSERT_NE(79 * (0.7 / 79), 0.7);
  for (const char* duration : {"0.7", "700ms", "1e-3", "2.9"}) {
    ASSERT_EQ(Run(std::string("export e.env -o e.csv --points 80 --duration ") + duration).code,
              0);
    const std::string csv = Slurp(Path("e.csv"));
    // The text ends in a newline, so the search starts one character before it and finds the end
    // of the line above the last.
    const std::string last = csv.substr(csv.rfind('\n', csv.size() - 2) + 1);
    // std::stod stops at the first letter and would read 700ms as 700 seconds.
    const double seconds = std::string(duration) == "700ms" ? 0.7 : std::stod(duration);
    // An exact comparison: the printed time must read back as the very same double, not merely a
    // close one.
    EXPECT_EQ(std::stod(last.substr(0, last.find(','))), seconds) << duration;
    EXPECT_EQ(last.substr(last.find(',')), ",8\n");
  }
}

TEST_F(Cli, EnvelopeCommandsReadStandardInput) {
  SaveEnvelope(Path("e.env"), {1, 100, 10, 1000}, 0, 0.25);
  const std::string env = Slurp(Path("e.env"));
  // Each row gives one command twice, reading the file and reading the same bytes from standard
  // input. A non-empty output is the ending of the files f and i to compare; an empty one means
  // the piped run answers on standard output.
  const struct {
    std::string fromFile, fromInput, output;
  } cases[] = {
      {"info e.env", "info -", ""},
      {"dump e.env --start 1", "dump - --start 1", ""},
      {"plot e.env -o f.png", "plot - -o i.png", ".png"},
      {"export e.env -o f.csv", "export - -o i.csv", ".csv"},
      {"export e.env -o f.orc --format breakpoints --style csound",
       "export - -o - --format breakpoints --style csound", ""},
      {"render e.env -o f.wav --duration 0.01", "render - -o i.wav --duration 0.01", ".wav"},
  };
  for (const auto& c : cases) {
    const Result file = Run(c.fromFile);
    const Result input = RunPiped(c.fromInput, env);
    ASSERT_EQ(file.code, 0) << c.fromFile << ": " << file.err;
    ASSERT_EQ(input.code, 0) << c.fromInput << ": " << input.err;
    if (c.output.empty()) {
      // info names its file: standard input.
      std::string expected = file.out;
      if (const std::size_t at = expected.find("e.env"); at != std::string::npos)
        expected.replace(at, 5, "standard input");
      // In the export row the run from the file wrote f.orc and printed no envelope, so the piped
      // output is held against that file.
      EXPECT_EQ(input.out, c.fromInput.rfind("export", 0) == 0 ? Slurp(Path("f.orc")) : expected)
          << c.fromInput;
    } else {
      EXPECT_EQ(Slurp(Path("i" + c.output)), Slurp(Path("f" + c.output))) << c.fromInput;
    }
  }
  // What is wrong with it names standard input, not the copy.
  const Result bad = RunPiped("info -", "BLOW but no more");
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("standard input"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.err.find("/proc/"), std::string::npos) << bad.err;
  // Two frames, one of them from standard input.
  const Result frames = RunPiped("export e.env - -o t.wt", env);
  ASSERT_EQ(frames.code, 0) << frames.err;
  // A 12-byte header, then two frames of 2048 samples at 4 bytes each: 16396 bytes.
  EXPECT_EQ(Slurp(Path("t.wt")).size(), 12u + 2 * 2048 * 4);
}

TEST_F(Cli, BinaryOutputIsKeptOffATerminal) {
  SaveEnvelope(Path("e.env"), {1, 100, 10, 1000}, 0, 0.25);
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  // script runs the command with its standard output a terminal.
  const struct {
    const char* args;
    int code;
  } cases[] = {
      {"export e.env -o - --format wav", 2},
      {"export e.env -o - --format env", 2},
      {"export e.env -o - --format wt", 2},
      {"plot e.env -o -", 2},
      {"render e.env -o -", 2},
      {"export e.env -o - --format midi --duration 1", 2},
      {"trace curve.bmp -o -", 2},
      {"trace curve.bmp -o - --plot -", 2},
      {"trace curve.bmp -o c.env --plot -", 2},
      {"plot e.env -o /dev/stdout", 2},
      {"render e.env -o /dev/fd/1", 2},
      {"trace curve.bmp -o /proc/self/fd/1", 2},
      {"export e.env -o - --format csv", 0},
      {"export e.env -o - --format breakpoints", 0},
      {"trace curve.bmp -o - --format csv", 0},
  };
  for (const auto& c : cases) {
    // -e makes script return the command's own exit code. The terminal carries standard output and
    // standard error together, so the message is looked for in r.out.
    const Result r = RunShell("script -qec \"env QT_QPA_PLATFORM=none '" IMGENV_BINARY "' " +
                              std::string(c.args) + "\" /dev/null");
    EXPECT_EQ(r.code, c.code) << c.args << ": " << r.out;
    if (c.code == 2) {
      EXPECT_NE(r.out.find("to a terminal: redirect standard output or name a file"),
                std::string::npos)
          << c.args << ": " << r.out;
    }
  }
}

TEST_F(Cli, TraceStraightToACycleOrBreakpointsTakesTheHeights) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  ASSERT_EQ(Run("trace curve.bmp --linear -o heights.env").code, 0);
  ASSERT_EQ(Run("trace curve.bmp -o powers.env").code, 0);
  // A cycle is the drawn shape, whatever the decibels.
  ASSERT_EQ(Run("trace curve.bmp -o direct.wav --format wavetable").code, 0);
  ASSERT_EQ(Run("export heights.env -o heights.wav --format wavetable").code, 0);
  ASSERT_EQ(Run("export powers.env -o powers.wav --format wavetable").code, 0);
  EXPECT_EQ(Slurp(Path("direct.wav")), Slurp(Path("heights.wav")));
  // Shows that the two scales do give different cycles, without which the equality above would
  // prove nothing.
  EXPECT_NE(Slurp(Path("direct.wav")), Slurp(Path("powers.wav")));
  // Heights in pixels have no decibels: breakpoints within 0.5% of their range.
  const Result r = Run("trace curve.bmp --linear -o direct.txt --format breakpoints");
  ASSERT_EQ(r.code, 0) << r.err;
  // The stored heights look like any other values, so export has to be told that they are linear;
  // the direct trace knows it from --linear.
  ASSERT_EQ(Run("export heights.env -o linear.txt --format breakpoints --values linear").code, 0);
  EXPECT_EQ(Slurp(Path("direct.txt")), Slurp(Path("linear.txt")));
}

TEST_F(Cli, SeveralEnvelopesAreTheFramesOfAWavetable) {
  // The envelopes have 3 and 4 values, yet each must fill a frame of 256 samples.
  SaveEnvelope(Path("a.env"), {1, 5, 2}, 0, 1);
  SaveEnvelope(Path("b.env"), {3, 1, 1, 9}, 0, 1);
  ASSERT_EQ(Run("export a.env -o a.wav --format wavetable --size 256").code, 0);
  ASSERT_EQ(Run("export b.env -o b.wav --format wavetable --size 256").code, 0);
  // a.env is given twice and must appear twice: frames follow the order of the arguments and
  // repeats are not merged.
  Result r = Run("export a.env b.env a.env -o all.wav --format wavetable --size 256");
  ASSERT_EQ(r.code, 0) << r.err;
  const WavFile all = ReadWav(Slurp(Path("all.wav")));
  ASSERT_EQ(all.samples.size(), 3u * 256);
  const std::vector<float> a = ReadWav(Slurp(Path("a.wav"))).samples;
  const std::vector<float> b = ReadWav(Slurp(Path("b.wav"))).samples;
  EXPECT_TRUE(std::equal(a.begin(), a.end(), all.samples.begin()));
  EXPECT_TRUE(std::equal(b.begin(), b.end(), all.samples.begin() + 256));
  EXPECT_TRUE(std::equal(a.begin(), a.end(), all.samples.begin() + 512));
  r = Run("export a.env b.env -o all.wt --size 512 --seamless");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string wt = Slurp(Path("all.wt"));
  // After the four letters come the frame size 512 as a little-endian 32-bit number, then the
  // frame count 2 and a zero, both 16-bit. The explicit length keeps the zero bytes.
  EXPECT_EQ(wt.substr(0, 12), std::string("vawt\0\2\0\0\2\0\0\0", 12));
  EXPECT_EQ(wt.size(), 12u + 2 * 512 * 4);
  r = Run("export a.env b.env -o all.csv");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err,
            "imgenv export: takes one envelope file, 2 given; several are the frames of a "
            "wavetable (--format wavetable or wt)\n");
  EXPECT_FALSE(fs::exists(Path("all.csv")));
}

TEST_F(Cli, BadExportOptionsGiveOneLine) {
  SaveEnvelope(Path("e.env"), {1, 2, 3}, 0, 1);
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  // Usage errors (2), and what only the envelope shows (1).
  const struct {
    const char* args;
    int code;
  } cases[] = {
      {"export e.env -o out.csv --format mp3", 2},
      {"export e.env -o out.wav --rate 0", 2},
      {"export e.env -o out.wav --format wavetable --size 1000", 2},
      {"export e.env -o out.wav --format wavetable --size 8192", 2},
      {"export e.env -o out.txt --format breakpoints --max-error -1", 2},
      {"export e.env -o out.txt --format breakpoints --max-error=-0.5%", 2},
      {"export e.env -o out.txt --format breakpoints --segments 0", 2},
      {"export e.env -o out.txt --format breakpoints --style max", 2},
      {"export e.env -o out.txt --format breakpoints --values decibels", 2},
      {"export e.env -o out.txt --format breakpoints --floor 0dB", 2},
      {"export e.env -o out.txt --format breakpoints --floor -x", 2},
      {"export e.env -o out.txt --format breakpoints --max-error 1dB --values linear", 1},
      {"export e.env -o out.csv --points 1", 2},
      {"export e.env -o out.csv --duration 0", 2},
      {"export e.env -o out.csv --duration 5min", 2},
      {"export e.env -o out.xyz", 2},
      {"export e.env -o -", 2},
      {"export e.env", 2},
      {"export -o out.csv", 2},
      {"export e.env -o e.env", 2},
      {"export e.env -o out.wav --duration 1e6 --rate 48000", 1},
      {"export missing.env -o out.csv", 1},
      {"render e.env -o out.wav --tone 30000", 2},
      {"render e.env -o out.wav --tone 0", 2},
      {"render e.env -o out.wav --rate 0", 2},
      {"trace curve.bmp -o out.csv --format mp3", 2},
      {"trace curve.bmp -o out.csv --points 0", 2},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_EQ(Lines(r.err), 1) << c.args << ": " << r.err;
    EXPECT_EQ(r.err.rfind("imgenv ", 0), 0u) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
    // The two entries are e.env and curve.bmp. A row that leaves a file behind also fails the rows
    // after it, since nothing is removed between them.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 2) << c.args << ": a file was left";
  }
  // One row names the input as its own output; the refusal must leave its values untouched.
  EXPECT_EQ(Stored(Path("e.env")), (D{1, 2, 3}));
}

TEST_F(Cli, FullDiskLeavesNoFile) {
  const std::string full = Path("full");
  fs::create_directories(full);
  if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a small file system (not root)";
  // An ASSERT that fails returns from the test at once. A destructor runs on that path too, so the
  // file system is unmounted however the test ends.
  struct Unmount {
    std::string dir;
    ~Unmount() { ::umount(dir.c_str()); }
  } unmount{full};
  // Even at two characters a value, 20000 values are more text than the 16384 bytes available.
  blk::Block big(20000);
  for (int k = 0; k < big.GetSize(); ++k) big[k] = 1.0 / (k + 3);
  ASSERT_TRUE(big.Save(Path("big.env").c_str()));
  for (const char* args : {"export big.env -o full/out.csv", "export big.env -o full/out.wav",
                           "export big.env -o full/out.json", "render big.env -o full/out.wav"}) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 1) << args;
    EXPECT_EQ(Lines(r.err), 1) << args << ": " << r.err;
    EXPECT_NE(r.err.find("cannot write full/out."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    // The write fails partway, so the partial file has to be removed; big.env lies outside this
    // folder and is not counted.
    EXPECT_EQ(std::distance(fs::directory_iterator(full), {}), 0) << args << ": a file was left";
  }
  // Filled to the last byte: trace's small files fail the same way.
  {
    std::FILE* f = std::fopen((full + "/filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string block(4096, 'x');
    // Without the flush, fwrite could report success for bytes that are only buffered, and the
    // loop would not see the disk fill up in time.
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  for (const char* args : {"trace curve.bmp -o full/c.csv", "trace curve.bmp -o full/c.wav",
                           "trace curve.bmp --format json --outdir full"}) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 1) << args;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << args << ": " << r.err;
    // The one entry left is the filler itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(full), {}), 1) << args << ": a file was left";
  }
  // A missing folder fails in the same form as a full disk; only the system's reason after the
  // colon differs, and it is not compared.
  const Result r = Run("export big.env -o nowhere/out.csv");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("imgenv export: cannot write nowhere/out.csv: ", 0), 0u) << r.err;
}

TEST_F(Cli, ExportToStandardOutput) {
  SaveEnvelope(Path("e.env"), {1, 0.5}, 0, 0.5);
  Result r = Run("export e.env -o - --format csv");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "time_s,value\n0,1\n0.5,0.5\n");
  // render writes a WAV without being told a format, unlike export above; 10 ms at 1000 Hz make 10
  // samples.
  r = Run("render e.env -o - --duration 10ms --rate 1000");
  EXPECT_EQ(r.code, 0) << r.err;
  const WavFile w = ReadWav(r.out);
  ASSERT_TRUE(w.bValid) << w.problem;
  EXPECT_EQ(w.samples.size(), 10u);
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  r = Run("trace curve.bmp --linear -o - --format txt");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Lines(r.out), 5);
  // The plain text format has no header, so the output opens with the first value, and it must
  // read back as exactly the same double.
  EXPECT_EQ(std::strtod(r.out.c_str(), nullptr), Expected(0.5, 60, false)[0]);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 2) << "no file was written";
}

TEST_F(Cli, WavFilesReadBySox) {
  if (std::system("sox --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sox";
  SaveEnvelope(Path("e.env"), {1, 4, 16}, 0, 1);
  // 0.25 s at 8000 Hz give the 2000 samples expected below, and the amplitudes 1, 2 and 4 over
  // their peak end at exactly 1.
  ASSERT_EQ(Run("export e.env -o e.wav --duration 0.25 --rate 8000 --amplitude --normalise").code,
            0);
  ASSERT_EQ(Run("export e.env -o t.wav --format wavetable --size 256").code, 0);
  const std::string out = Path("sox.out");
  // Sample count, rate and encoding of each; then the largest sample.
  ASSERT_EQ(std::system(("cd '" + m_dir +
                         "' && for f in e.wav t.wav; do sox --i -s $f; sox --i -r $f; "
                         "sox --i -e $f; done >'" +
                         out +
                         "' && sox e.wav -n stat 2>&1 | "
                         "grep Maximum.amplitude >>'" +
                         out + "'")
                            .c_str()),
            0);
  EXPECT_EQ(Slurp(out),
            "2000\n8000\nFloating Point PCM\n256\n48000\nFloating Point PCM\n"
            "Maximum amplitude:     1.000000\n");
}
