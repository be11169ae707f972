// The built program, run as a user runs it.
#include "CliTestUtil.h"

TEST_F(Cli, TraceSavesBesideThePicture) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  const Result r = Run("trace curve.bmp");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "1 picture traced, 5 values written, 0 failed\n");
  EXPECT_EQ(Stored(Path("curve.env")), Expected(0.5, 60, true));
  // A header of 32 bytes and one double for each of the five columns, 72 bytes in all.
  EXPECT_EQ(fs::file_size(Path("curve.env")), 32u + 5 * 8);
}

// Each option is compared with the envelope the test computes for the same threshold, range and
// shape. The cases also cover both ways of giving a value, after a space or after an equals sign,
// and a German locale, where the decimal comma and the point must both be read as 0.6.
TEST_F(Cli, TraceOptions) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  const struct {
    const char* args;
    const char* locale;
    D expected;
  } cases[] = {
      {"--linear", "en_US.UTF-8", Expected(0.5, 60, false)},
      {"--range 20", "en_US.UTF-8", Expected(0.5, 20, true)},
      {"--range=0", "en_US.UTF-8", Expected(0.5, 0, true)},
      {"--range -30", "en_US.UTF-8", Expected(0.5, -30, true)},
      {"--threshold 0.6", "en_US.UTF-8", Expected(0.6, 60, true)},
      {"--threshold 0,6 --linear", "de_DE.UTF-8", Expected(0.6, 60, false)},
      {"--threshold 0.6 --linear", "de_DE.UTF-8", Expected(0.6, 60, false)},
  };
  for (const auto& c : cases) {
    const Result r = Run(std::string("trace curve.bmp -o out.env ") + c.args, c.locale);
    EXPECT_EQ(r.code, 0) << c.args << ": " << r.err;
    EXPECT_EQ(Stored(Path("out.env")), c.expected) << c.args;
    // Without this, a case that wrote nothing could pass on the file of the case before it.
    fs::remove(Path("out.env"));
  }
  // Guards the threshold cases above: if both thresholds gave the same envelope, they would pass
  // even with the option ignored. On the scale that gives grey 0x70 a luminance of 0.4375, grey
  // 128 has 0.5, which is below 0.6 but not below 0.5.
  EXPECT_NE(Expected(0.6, 60, false), Expected(0.5, 60, false)) << "grey 128 must matter";
}

// Twelve pictures shared among three jobs, each of five columns, make the 60 values of the
// summary. Every envelope is compared by itself, so a result stored under another picture's name
// or lost between jobs would show if it left a file missing or wrong.
TEST_F(Cli, TraceSeveralIntoAFolder) {
  fs::create_directories(Path("in"));
  fs::create_directories(Path("out"));
  std::string args = "trace -j 3 --outdir out";
  for (int i = 0; i < 12; ++i) {
    WriteFile(Path("in/p" + std::to_string(i) + ".bmp"), Bitmap(5, 4, kCurve));
    args += " in/p" + std::to_string(i) + ".bmp";
  }
  const Result r = Run(args);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "12 pictures traced, 60 values written, 0 failed\n");
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(Stored(Path("out/p" + std::to_string(i) + ".env")), Expected(0.5, 60, true));
  // The empty braces become the end iterator of the folder, so this counts its entries.
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("out")), {}), 12);  // no temporary files
}

// A picture that fails must neither stop the ones after it nor touch an envelope already stored
// under its name. One failure is enough for exit code 1, although the other picture is traced and
// counted.
TEST_F(Cli, DamagedPictureLeavesTheExistingEnvelope) {
  const std::string good = Bitmap(5, 4, kCurve);
  // Ten bytes short, so the header still promises the full picture but the pixels run out.
  WriteFile(Path("cut.bmp"), good.substr(0, good.size() - 10));
  WriteFile(Path("good.bmp"), good);
  WriteFile(Path("cut.env"), "precious");
  const Result r = Run("trace cut.bmp good.bmp");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("cut.bmp"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "1 picture traced, 5 values written, 1 failed\n");
  EXPECT_EQ(Slurp(Path("cut.env")), "precious");
  EXPECT_EQ(Stored(Path("good.env")), Expected(0.5, 60, true));
  // The two pictures, the old cut.env and the new good.env make four.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 4);  // no temporary files
}

TEST_F(Cli, UnwritableOutputIsReported) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  const Result r = Run("trace curve.bmp -o nofolder/out.env");
  EXPECT_EQ(r.code, 1);
  // The whole text is compared, so the message must name the command, the path as the user typed
  // it and the system's reason.
  EXPECT_EQ(r.err, "imgenv trace: cannot write nofolder/out.env: No such file or directory\n");
}

// Two ways in which an output could destroy something: two pictures of one name sent to the same
// folder, and a picture whose own name is already that of its envelope.
TEST_F(Cli, OutputsThatWouldCollide) {
  fs::create_directories(Path("a"));
  fs::create_directories(Path("b"));
  WriteFile(Path("a/p.bmp"), Bitmap(5, 4, kCurve));
  WriteFile(Path("b/p.bmp"), Bitmap(5, 4, kCurve));
  Result r = Run("trace a/p.bmp b/p.bmp --outdir .");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("b/p.bmp: its envelope ./p.env is also the envelope of a/p.bmp"),
            std::string::npos)
      << r.err;
  // Only the second picture is refused; the first still gets its envelope.
  EXPECT_TRUE(fs::exists(Path("p.env")));

  // The content is no picture at all, yet the report must be about the name, and the file must
  // stay as it was.
  WriteFile(Path("x.env"), "picture");
  r = Run("trace x.env");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("would replace the picture itself"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(Path("x.env")), "picture");
}

// Every mistake must end with exit code 1 and exactly one line on the error output that holds the
// given text. Where the message ends in a newline, the table pins the end of that line as well.
TEST_F(Cli, UsageErrors) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  // Longer than the 32-byte header, so the refusal has to rest on the missing "BLOW" and not on
  // the length.
  WriteFile(Path("not.env"), "this is no envelope file, although it is long enough");
  // The locale matters for some rows: "0,5" is refused under en_US, while TraceOptions has a
  // decimal comma accepted under de_DE. The quotes in the row with the empty threshold are for the
  // shell, which passes on an empty argument. No x.env is ever made here, so the row with --count
  // -1 expects the option to be refused before the missing file is noticed.
  const struct {
    const char* args;
    const char* message;
    const char* locale;
  } cases[] = {
      {"trace missing.bmp", "missing.bmp", "en_US.UTF-8"},
      {"trace", "imgenv trace: no picture given; see imgenv trace --help\n", "en_US.UTF-8"},
      {"trace curve.bmp curve.bmp -o x.env", "-o names the envelope of one picture, 2 given", "en_US.UTF-8"},
      {"trace curve.bmp -o x.env --outdir .", "-o and --outdir exclude each other", "en_US.UTF-8"},
      {"trace curve.bmp --threshold abc", "imgenv trace: --threshold: \"abc\" is not a number\n", "en_US.UTF-8"},
      {"trace curve.bmp --threshold 0,5", "--threshold: \"0,5\" is not a number", "en_US.UTF-8"},
      {"trace curve.bmp --threshold ''", "--threshold: \"\" is not a number", "de_DE.UTF-8"},
      {"trace curve.bmp --range 1e999", "--range: 1e999 is too large", "en_US.UTF-8"},
      {"trace curve.bmp --range 5000", "beyond the double range", "en_US.UTF-8"},
      {"trace curve.bmp --range", "--range needs a value", "en_US.UTF-8"},
      {"trace curve.bmp --linear=1", "--linear takes no value", "en_US.UTF-8"},
      {"trace curve.bmp --frobnicate", "unknown option --frobnicate", "en_US.UTF-8"},
      {"trace curve.bmp -j 0", "--jobs", "en_US.UTF-8"},
      {"trace curve.bmp --outdir nowhere", "--outdir nowhere: no such folder", "en_US.UTF-8"},
      {"info", "no envelope file given", "en_US.UTF-8"},
      {"info missing.env", "cannot open missing.env: No such file or directory", "en_US.UTF-8"},
      {"info not.env", "not.env is not an envelope file: it does not start with \"BLOW\"", "en_US.UTF-8"},
      {"info curve.bmp not.env", "takes one envelope file, 2 given", "en_US.UTF-8"},
      {"dump not.env", "not.env is not an envelope file", "en_US.UTF-8"},
      {"dump x.env --count -1", "--count: \"-1\" is not a whole number", "en_US.UTF-8"},
      {"frobnicate", "imgenv: unknown command \"frobnicate\"; see imgenv --help\n", "en_US.UTF-8"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args, c.locale);
    EXPECT_EQ(r.code, 1) << c.args;
    EXPECT_EQ(Lines(r.err), 1) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
  // Checked once after all rows, since nothing removes files in between: a refused command must
  // not have traced the good curve.bmp on the way.
  EXPECT_FALSE(fs::exists(Path("curve.env")));
  EXPECT_FALSE(fs::exists(Path("x.env")));
}

TEST_F(Cli, InfoAndDump) {
  // The sum is 999999.5, and a quarter of it is the mean 249999.875 expected below.
  Block b = MakeBlock({1, 0.5, 1e6, -2});
  ASSERT_TRUE(b.Save(Path("v.env").c_str()));
  // A German locale, yet the numbers must come out with a decimal point.
  Result r = Run("info v.env", "de_DE.UTF-8");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "v.env\n"
            "  count        4\n"
            "  header size  32\n"
            "  origin       0\n"
            "  step         1\n"
            "  domain       0 (time)\n"
            "  tag          0\n"
            "values\n"
            "  count        4\n"
            "  minimum      -2\n"
            "  maximum      1000000\n"
            "  mean         249999.875\n");

  r = Run("dump v.env", "de_DE.UTF-8");
  EXPECT_EQ(r.code, 0) << r.err;
  // Each value has 17 significant digits, enough to read the same double back: seven before the
  // point of 1000000 leave ten after it.
  EXPECT_EQ(r.out,
            "1.0000000000000000\n0.50000000000000000\n1000000.0000000000\n-2.0000000000000000\n");
  r = Run("dump v.env --start 1 --count 2");
  EXPECT_EQ(r.out, "0.50000000000000000\n1000000.0000000000\n");
  // A count that reaches past the end is cut to what is there, here one value.
  EXPECT_EQ(Run("dump v.env --start 3 --count 9").out, "-2.0000000000000000\n");
  // A start equal to the count is still allowed and gives nothing; one more is an error.
  EXPECT_EQ(Run("dump v.env --start 4").out, "");
  r = Run("dump v.env --start 5");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "imgenv dump: --start 5 lies beyond the 4 values of v.env\n");

  Block one = MakeBlock({0.1});
  ASSERT_TRUE(one.Save(Path("one.env").c_str()));
  // 0.1 has no exact double, and the 17th digit shows it.
  EXPECT_EQ(Run("dump one.env").out, "0.10000000000000001\n");

  // A header that promises more values than the file holds.
  std::string cut = Slurp(Path("v.env"));
  // Eight bytes are one double, so three values remain under a header that still says 4.
  WriteFile(Path("cut.env"), cut.substr(0, cut.size() - 8));
  r = Run("info cut.env");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "imgenv info: cut.env is cut short: its header gives 4 values, the file holds 3\n");

  // An envelope without values is a valid file: info reports a count of 0 and dump prints nothing.
  Block none;
  ASSERT_TRUE(none.Save(Path("none.env").c_str()));
  r = Run("info none.env");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("values\n  count        0\n"), std::string::npos) << r.out;
  EXPECT_EQ(Run("dump none.env").out, "");
}

TEST_F(Cli, HelpAndVersion) {
  for (const char* command : {"trace", "info", "dump"}) {
    const Result r = Run(std::string(command) + " --help");
    EXPECT_EQ(r.code, 0);
    // Searching backwards from position 0 can only match at the very start, so the help must open
    // with its usage line.
    EXPECT_EQ(r.out.rfind(std::string("Usage: imgenv ") + command, 0), 0u) << r.out;
  }
  const Result trace = Run("trace -h");
  for (const char* option : {"-o OUT.env", "--outdir", "--threshold", "--linear", "--range", "--jobs", "--plot"})
    EXPECT_NE(trace.out.find(option), std::string::npos) << option;
  const Result all = Run("--help");
  EXPECT_EQ(all.code, 0);
  for (const char* command : {"trace", "info", "dump"})
    EXPECT_NE(all.out.find(command), std::string::npos) << command;
  EXPECT_EQ(Run("--version").out, std::string("imgenv ") + IMGENV_VERSION + "\n");
}

TEST_F(Cli, BundledExamples) {
  const std::string examples = std::string(IMGENV_SOURCE_DIR) + "/examples/";
  // The single quotes keep a source folder with spaces in its path in one argument.
  const Result r = Run("trace --linear --outdir . '" + examples + "envelope.bmp' '" + examples +
                       "palette.bmp' '" + examples + "transparent.png'");
  EXPECT_EQ(r.code, 0) << r.err;
  // Three pictures of 320 columns each give 960 values.
  EXPECT_EQ(r.out, "3 pictures traced, 960 values written, 0 failed\n");
  for (const char* name : {"envelope.env", "palette.env", "transparent.env"}) {
    const D v = Stored(Path(name));
    // Ends the test on a wrong length, which keeps min_element from being read on an empty vector
    // and the fixed columns below within range.
    ASSERT_EQ(v.size(), 320u) << name;
    EXPECT_GT(*std::min_element(v.begin(), v.end()), 0.0) << name << ": every column traced or filled";
  }
  // The speck of ink above the curve is taken as the curve in its columns.
  const D v = Stored(Path("envelope.env"));
  // Column 251 lies under the speck and column 246 beside it, so the value has to jump by more
  // than 40 within five columns.
  EXPECT_GT(v[251], v[246] + 40) << v[251] << " " << v[246];
}
