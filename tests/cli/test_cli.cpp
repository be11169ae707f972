// The built program, run as a user runs it.
#include <algorithm>
#include <sstream>

#include "CliTestUtil.h"

TEST_F(Cli, TraceSavesBesideThePicture) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  const Result r = Run("trace curve.bmp");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "1 picture traced, 5 values written, 0 failed\n");
  // This pins the defaults: threshold 0.5, a range of 60 dB, and not linear.
  EXPECT_EQ(Stored(Path("curve.env")), Expected(0.5, 60, true));
  // A 32-byte header followed by one 8-byte double for each of the picture's 5 columns, 72 bytes
  // in all.
  EXPECT_EQ(fs::file_size(Path("curve.env")), 32u + 5 * 8);
}

TEST_F(Cli, TraceOptions) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  // The arguments of Expected are threshold, range and whether the values are other than linear,
  // so the last is false just in the rows with --linear. The de_DE rows show that a decimal comma
  // and a decimal point are both read there as 0.6, while CommandLineErrors refuses "0,5" under
  // en_US. The last row mixes three spellings of one option: repeating it is allowed, and the
  // number of workers must not change the values.
  const struct {
    const char* args;
    const char* locale;
    D expected;
  } cases[] = {
      {"--linear", "en_US.UTF-8", Expected(0.5, 60, false)},
      {"--range 20", "en_US.UTF-8", Expected(0.5, 20, true)},
      {"--range=0", "en_US.UTF-8", Expected(0.5, 0, true)},
      {"--range 3082.5", "en_US.UTF-8", Expected(0.5, 3082.5, true)},
      {"--threshold 0.6", "en_US.UTF-8", Expected(0.6, 60, true)},
      {"--threshold 0,6 --linear", "de_DE.UTF-8", Expected(0.6, 60, false)},
      {"--threshold 0.6 --linear", "de_DE.UTF-8", Expected(0.6, 60, false)},
      {"--threshold 1", "en_US.UTF-8", Expected(1, 60, true)},
      {"--threshold 1e-300", "en_US.UTF-8", Expected(1e-300, 60, true)},
      {"-j1 --jobs=2 -j 3", "en_US.UTF-8", Expected(0.5, 60, true)},
  };
  for (const auto& c : cases) {
    const Result r = Run(std::string("trace curve.bmp -o out.env ") + c.args, c.locale);
    EXPECT_EQ(r.code, 0) << c.args << ": " << r.err;
    EXPECT_EQ(Stored(Path("out.env")), c.expected) << c.args;
    // Without this, a case that wrote nothing could pass on the envelope left by the case before
    // it.
    fs::remove(Path("out.env"));
  }
  // Guards the table itself. Grey 128 of 255 is about 0.502, between the thresholds 0.5 and 0.6,
  // so it changes sides between them. If both gave the same values, the rows with 0.6 would pass
  // even with --threshold ignored.
  EXPECT_NE(Expected(0.6, 60, false), Expected(0.5, 60, false)) << "grey 128 must matter";
  // The widest range still gives finite powers: 10^308.25 at the top.
  EXPECT_DOUBLE_EQ(Expected(0.5, 3082.5, true)[1], 1.7782794100389228e308);
}

TEST_F(Cli, DamagedPictureLeavesTheExistingEnvelope) {
  const std::string good = Bitmap(5, 4, kCurve);
  // The header stays whole and the last 10 bytes of pixel data are missing, so the damage shows
  // only once the pixels are read or the size is checked.
  WriteFile(Path("cut.bmp"), good.substr(0, good.size() - 10));
  WriteFile(Path("good.bmp"), good);
  // Contents that no trace could produce, so that any write to cut.env, even a partial one, is
  // noticed below.
  WriteFile(Path("cut.env"), "precious");
  const Result r = Run("trace cut.bmp good.bmp");
  // One failed picture is enough for exit code 1, yet the rest of the batch is still traced and
  // counted.
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("cut.bmp"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "1 picture traced, 5 values written, 1 failed\n");
  EXPECT_EQ(Slurp(Path("cut.env")), "precious");
  EXPECT_EQ(Stored(Path("good.env")), Expected(0.5, 60, true));
  // The four entries are the two pictures and their two .env files. A helper that kept captured
  // output in m_dir would break this count.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 4);  // no temporary files
}

TEST_F(Cli, UnwritableOutputIsReported) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  // The folder in -o is not created on demand, so the system's own reason has to reach the user,
  // after the path as it was typed.
  const Result r = Run("trace curve.bmp -o nofolder/out.env");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "imgenv trace: cannot write nofolder/out.env: No such file or directory\n");
}

TEST_F(Cli, OutputsThatWouldCollide) {
  fs::create_directories(Path("a"));
  fs::create_directories(Path("b"));
  WriteFile(Path("a/p.bmp"), Bitmap(5, 4, kCurve));
  WriteFile(Path("b/p.bmp"), Bitmap(5, 4, kCurve));
  // Both pictures have the stem p, and --outdir drops their folders, so both would become ./p.env.
  // The earlier one on the command line gets the name and the later one is refused.
  Result r = Run("trace a/p.bmp b/p.bmp --outdir .");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("b/p.bmp: its envelope ./p.env is also the envelope of a/p.bmp"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::exists(Path("p.env")));

  // The default envelope of x.env is x.env itself. The contents are not a picture at all, so this
  // refusal must not depend on decoding the file first.
  WriteFile(Path("x.env"), "picture");
  r = Run("trace x.env");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("would replace the picture itself"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(Path("x.env")), "picture");
}

// Outputs claimed by the workers as they take the pictures: refusals found
// late in a long batch, against earlier pictures and later ones, are those
// of the pictures in their order, whatever the number of workers.
TEST_F(Cli, CollisionsLateInABatch) {
  const std::string curve = Bitmap(5, 4, kCurve);
  std::vector<std::uint32_t> other = kCurve;
  // The values differ from those of the other pictures, so the contents of out/p7.env tell which
  // of its two claimants wrote it.
  std::rotate(other.begin(), other.begin() + 5, other.end());  // the curve a row higher
  std::string args = "trace --outdir out";
  for (int i = 0; i < 60; ++i) {
    const std::string folder = std::string("d").append(std::to_string(i));
    // Picture 50 becomes d50/p7.bmp and so claims out/p7.env, already due to d7/p7.bmp. The other
    // pictures keep their own number, as in d12/p12.bmp.
    const std::string picture = std::string(folder).append("/p").append(std::to_string(i == 50 ? 7 : i)).append(".bmp");
    fs::create_directories(Path(folder));
    WriteFile(Path(picture), i == 50 ? Bitmap(5, 4, other) : curve);
    // Argument 55 is replaced by a picture lying in the output folder. d55/p55.bmp is still
    // written to disk but is not part of the batch.
    args += " " + (i == 55 ? std::string("out/p3.env") : picture);
  }
  fs::create_directories(Path("out"));
  // This one file causes two refusals: picture 3 would overwrite a picture named later in the
  // batch, and picture 55 would overwrite itself.
  WriteFile(Path("out/p3.env"), curve);  // a picture, named as picture 3's envelope
  // Kept in sorted order, because the lines of standard error are sorted before the comparison. A
  // new entry has to go in its sorted place.
  const std::vector<std::string> refusals = {
      "imgenv trace: d3/p3.bmp: its envelope out/p3.env is also the picture out/p3.env",
      "imgenv trace: d50/p7.bmp: its envelope out/p7.env is also the envelope of d7/p7.bmp",
      "imgenv trace: out/p3.env: the envelope out/p3.env would replace the picture itself; use -o or --outdir"};
  // The second run starts with the envelopes of the first in place. They are simply replaced, and
  // out/p3.env must still be a picture for the same refusals to come up again.
  for (const char* jobs : {" -j 1", " -j 8"}) {
    const Result r = Run(args + jobs);
    EXPECT_EQ(r.code, 1) << jobs;
    std::vector<std::string> lines;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    // Only the set of refusals is compared, not the order in which they were printed.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, refusals) << jobs;
    // 60 pictures less the 3 refused leave 57, and 57 times 5 columns makes 285 values.
    EXPECT_EQ(r.out, "57 pictures traced, 285 values written, 3 failed\n") << jobs;
    EXPECT_EQ(Stored(Path("out/p7.env")), Expected(0.5, 60, true)) << jobs << ": the first picture's";
    EXPECT_EQ(Slurp(Path("out/p3.env")), curve) << jobs;
  }
  // The 57 envelopes and the picture out/p3.env.
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("out")), {}), 58);  // no temporary files
}

// Every command line that cannot be carried out: one line naming the problem,
// exit code 2 for the command line itself, 1 for a file.
TEST_F(Cli, CommandLineErrors) {
  // A sound picture, so that a refused command line which did some work anyway would leave
  // curve.env behind for the checks after the loop.
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  // Longer than the 32-byte header, so it is refused for how it starts and not for its length.
  WriteFile(Path("not.env"), "this is no envelope file, although it is long enough");
  // A plain file where --outdir and --plot are told to find a folder, both directly and as a
  // parent in file/sub/deeper.
  WriteFile(Path("file"), "in the way");
  const char* en = "en_US.UTF-8";
  // Rows with code 2 may name files that do not exist, such as x.env for info and dump: the
  // command line is judged before any file is opened. A value may begin with a dash, as in
  // --threshold -1, and is then refused for its range and not taken for an option. The bound of
  // --range is exclusive, so 3082.547 itself is refused.
  const struct {
    const char* args;
    int code;
    // Looked for as a part of standard error. Rows that begin with "imgenv" and end in a newline
    // pin down the wording of the whole line, the others just the part that matters.
    const char* message;
    const char* locale;
  } cases[] = {
      {"trace missing.bmp", 1, "missing.bmp", en},
      {"trace", 2, "imgenv trace: no picture given; see imgenv trace --help\n", en},
      {"trace curve.bmp curve.bmp -o x.env", 2, "-o names the envelope of one picture, 2 given", en},
      {"trace curve.bmp -o x.env --outdir .", 2, "-o and --outdir exclude each other", en},
      {"trace curve.bmp -o dir/", 2, "-o dir/: names a folder; use --outdir", en},
      {"trace curve.bmp --threshold abc", 2, "imgenv trace: --threshold: \"abc\" is not a number\n", en},
      {"trace curve.bmp --threshold 0,5", 2, "--threshold: \"0,5\" is not a number", en},
      {"trace curve.bmp --threshold ''", 2, "--threshold: \"\" is not a number", "de_DE.UTF-8"},
      {"trace curve.bmp --threshold 5", 2,
       "imgenv trace: --threshold 5: give a threshold above 0 and at most 1 (1: every pixel darker "
       "than white is dark)\n", en},
      {"trace curve.bmp --threshold 1.0001", 2, "--threshold 1.0001: give a threshold above 0", en},
      {"trace curve.bmp --threshold 0", 2, "--threshold 0: give a threshold above 0", en},
      {"trace curve.bmp --threshold -1", 2, "--threshold -1: give a threshold above 0", en},
      {"trace curve.bmp --threshold=-0,5", 2, "--threshold -0,5: give a threshold", "de_DE.UTF-8"},
      {"trace curve.bmp --range -10", 2,
       "imgenv trace: --range -10: give a range of at least 0 and below 3082.547 dB, beyond which "
       "the powers 10^(DB/10) overflow\n", en},
      {"trace curve.bmp --range 1000e0 --range 3082.547", 2, "--range 3082.547: give a range", en},
      {"trace curve.bmp --range 5000", 2, "--range 5000: give a range of at least 0", en},
      {"trace curve.bmp --range 1e999", 2, "--range: 1e999 is too large", en},
      {"trace curve.bmp --range", 2, "--range needs a value", en},
      {"trace curve.bmp --linear=1", 2, "--linear takes no value", en},
      {"trace curve.bmp --frobnicate", 2, "imgenv trace: unknown option --frobnicate\n", en},
      {"trace curve.bmp --treshold 0.4", 2,
       "imgenv trace: unknown option --treshold; did you mean --threshold?\n", en},
      {"trace curve.bmp -threshold 0.4", 2, "unknown option -threshold; did you mean --threshold?", en},
      {"trace curve.bmp --rnage=20", 2, "unknown option --rnage; did you mean --range?", en},
      {"trace curve.bmp --outdri x", 2, "unknown option --outdri; did you mean --outdir?", en},
      {"trace curve.bmp -x", 2, "imgenv trace: unknown option -x\n", en},
      {"trace curve.bmp -j 0", 2, "imgenv trace: --jobs: \"0\" is not a whole number from 1 to 256\n", en},
      {"trace curve.bmp -j0", 2, "--jobs: \"0\" is not a whole number from 1 to 256", en},
      {"trace curve.bmp --jobs=257", 2, "--jobs: \"257\" is not a whole number from 1 to 256", en},
      {"trace curve.bmp -j abc", 2, "--jobs: \"abc\" is not a whole number from 1 to 256", en},
      {"trace curve.bmp -j", 2, "-j needs a value", en},
      {"trace curve.bmp --outdir file", 1, "imgenv trace: --outdir file: file is in the way, not a folder\n", en},
      {"trace curve.bmp --outdir file/sub/deeper", 1, "--outdir file/sub/deeper: file is in the way", en},
      {"trace curve.bmp --plot file/", 1, "--plot file/: file is in the way, not a folder", en},
      {"trace - curve.bmp -o x.env", 2, "- reads the one picture from standard input: give no other picture with it", en},
      {"trace -", 2, "a picture from standard input has no name for its envelope: give -o OUT.env, or -o - for standard output", en},
      {"trace - --outdir out", 2, "a picture from standard input has no name for its envelope", en},
      {"trace - -o x.env --plot plots/", 2, "--plot plots/: a picture from standard input has no name for its plot", en},
      {"trace curve.bmp -o - --plot -", 2, "-o - and --plot - cannot both write to standard output", en},
      {"trace - -o x.env", 1, "imgenv trace: standard input is empty\n", en},
      {"info", 2, "no envelope file given", en},
      {"info missing.env", 1, "cannot open missing.env: No such file or directory", en},
      {"info not.env", 1, "not.env is not an envelope file: it does not start with \"BLOW\"", en},
      {"info curve.bmp not.env", 2, "takes one envelope file, 2 given", en},
      {"info --verbose x.env", 2, "imgenv info: unknown option --verbose\n", en},
      {"dump not.env", 1, "not.env is not an envelope file", en},
      {"dump x.env --count -1", 2, "--count: \"-1\" is not a whole number from 0 to 2147483647", en},
      {"dump x.env --satrt 1", 2, "unknown option --satrt; did you mean --start?", en},
      {"frobnicate", 2, "imgenv: unknown command \"frobnicate\"; see imgenv --help\n", en},
      {"trcae curve.bmp", 2, "imgenv: unknown command \"trcae\" (did you mean trace?); see imgenv --help\n", en},
      {"--verison", 2, "imgenv: unknown option --verison (did you mean --version?); see imgenv --help\n", en},
      {"-x", 2, "imgenv: unknown option -x; see imgenv --help\n", en},
      {"help frobnicate", 2, "imgenv: unknown command \"frobnicate\"; see imgenv --help\n", en},
      {"help trace dump", 2, "imgenv help: explains one command; see imgenv --help\n", en},
  };
  for (const auto& c : cases) {
    // The row "trace - -o x.env" expects an empty standard input, so Run must supply one and not
    // leave the program waiting at a terminal.
    const Result r = Run(c.args, c.locale);
    EXPECT_EQ(r.code, c.code) << c.args;
    // Exit code 1 is left out because a run that got as far as the files may still print its
    // summary.
    if (c.code == 2) {
      EXPECT_EQ(r.out, "") << c.args << ": nothing done, nothing summed up";
    }
    EXPECT_EQ(Lines(r.err), 1) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
  EXPECT_FALSE(fs::exists(Path("curve.env")));
  EXPECT_FALSE(fs::exists(Path("x.env")));
  // A dash stands for a standard stream and must not end up as the name of a file.
  EXPECT_FALSE(fs::exists(Path("-")));
  EXPECT_EQ(Slurp(Path("file")), "in the way");
  // The three files written at the start. Folders named in refused lines, such as out and plots,
  // must not have been created either.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 3) << "no folder, no temporary file";
}

TEST_F(Cli, InfoAndDump) {
  blk::Block b = MakeBlock({1, 0.5, 1e6, -2});
  ASSERT_TRUE(b.Save(Path("v.env").c_str()));
  // The German locale writes a decimal comma, but the output is meant for other programs too and
  // must keep the point. The mean is 999999.5 / 4 = 249999.875.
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

  // Values are printed with 17 significant digits, trailing zeros included, which is enough to
  // read back the very same double: 1000000.0000000000 has 7 digits before the point and 10 after.
  r = Run("dump v.env", "de_DE.UTF-8");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "1.0000000000000000\n0.50000000000000000\n1000000.0000000000\n-2.0000000000000000\n");
  r = Run("dump v.env --start 1 --count 2");
  EXPECT_EQ(r.out, "0.50000000000000000\n1000000.0000000000\n");
  // A count that runs past the end is cut to what is there: from index 3 of 4 values, one is left.
  EXPECT_EQ(Run("dump v.env --start 3 --count 9").out, "-2.0000000000000000\n");
  // A start equal to the number of values is still valid and prints nothing. One further, 5 for 4
  // values, is a usage error with exit code 2.
  EXPECT_EQ(Run("dump v.env --start 4").out, "");
  r = Run("dump v.env --start 5");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "imgenv dump: --start 5 lies beyond the 4 values of v.env\n");

  // 0.1 has no exact double, so its 17 digits end in a 1. A shortened "0.1" would fail here.
  blk::Block one = MakeBlock({0.1});
  ASSERT_TRUE(one.Save(Path("one.env").c_str()));
  EXPECT_EQ(Run("dump one.env").out, "0.10000000000000001\n");

  // A header that promises more values than the file holds.
  std::string cut = Slurp(Path("v.env"));
  // Eight bytes are one value: the file shrinks from 64 to 56 bytes, and after the 32 of the
  // header there is room for 3 values while the header still says 4.
  WriteFile(Path("cut.env"), cut.substr(0, cut.size() - 8));
  r = Run("info cut.env");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "imgenv info: cut.env is cut short: its header gives 4 values, the file holds 3\n");

  // A block without values is a valid file, not an error: info counts 0 and dump prints nothing.
  blk::Block none;
  ASSERT_TRUE(none.Save(Path("none.env").c_str()));
  r = Run("info none.env");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("values\n  count        0\n"), std::string::npos) << r.out;
  EXPECT_EQ(Run("dump none.env").out, "");
}

TEST_F(Cli, HelpAndVersion) {
  const std::string exitCodes =
      "\nExit codes: 0 success, 1 when some picture or file failed, 2 for a usage\n"
      "error (an unknown option, a bad value, a missing argument).\n";
  for (const char* command : {"trace", "info", "dump", "plot"}) {
    const Result r = Run(std::string(command) + " --help");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the usage line.
    EXPECT_EQ(r.out.rfind(std::string("Usage: imgenv ") + command, 0), 0u) << r.out;
    // Stops the test when the help is too short. The unsigned subtraction on the next line would
    // otherwise wrap around and substr would throw.
    ASSERT_GT(r.out.size(), exitCodes.size());
    EXPECT_EQ(r.out.substr(r.out.size() - exitCodes.size()), exitCodes) << command;
    EXPECT_EQ(Run(std::string(command) + " -h").out, r.out) << command;
    EXPECT_EQ(Run(std::string("help ") + command).out, r.out) << command;
    // Asking for help wins over the rest of the line.
    EXPECT_EQ(Run(std::string(command) + " a b c --help").out, r.out) << command;
  }
  const Result trace = Run("trace -h");
  // The last entry spans a line break and its indentation, so rewrapping the help text of -o means
  // changing it here as well.
  for (const char* option : {"-o OUT.env", "--outdir", "--threshold", "--linear", "--range", "--jobs",
                             "--plot", "1 to 256", "below 3082.547,", "- for\n                   standard output"})
    EXPECT_NE(trace.out.find(option), std::string::npos) << option;
  const Result all = Run("--help");
  EXPECT_EQ(all.code, 0);
  EXPECT_EQ(Run("help").out, all.out);
  EXPECT_EQ(Run("help --help").out, all.out);
  EXPECT_EQ(Run("-h").out, all.out);
  for (const char* command : {"trace PICTURE", "info FILE", "dump FILE", "plot FILE", "help COMMAND"})
    EXPECT_NE(all.out.find(command), std::string::npos) << command;
  EXPECT_EQ(all.out.substr(all.out.size() - exitCodes.size()), exitCodes);
  EXPECT_EQ(Run("--version").out, std::string("imgenv ") + IMGENV_VERSION + "\n");
}

// A picture piped in, the envelope or the plot piped out: the same bytes as
// through files, whatever the picture's format; the summary then goes to
// standard error.
TEST_F(Cli, StandardInputAndOutput) {
  const std::string bmp = Bitmap(5, 4, kCurve);
  WriteFile(Path("curve.bmp"), bmp);
  // The runs through files give the reference bytes for the piped runs below, so the test stops
  // here if they fail.
  ASSERT_EQ(Run("trace curve.bmp -o ref.env --plot ref.png").code, 0);
  const std::string png = Slurp(std::string(IMGENV_SOURCE_DIR) + "/examples/transparent.png");
  WriteFile(Path("transparent.png"), png);
  ASSERT_EQ(Run("trace transparent.png -o png.env").code, 0);

  // Standard output carries the envelope's bytes, and a summary mixed into them would spoil the
  // file.
  Result r = RunPiped("trace - -o -", bmp);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, Slurp(Path("ref.env")));
  EXPECT_EQ(r.err, "1 picture traced, 5 values written, 0 failed\n");

  // The value may be attached to -o. The input is now a PNG with no file name to tell its format,
  // so the format must come from the bytes.
  r = RunPiped("trace - -o-", png);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, Slurp(Path("png.env")));

  // The envelope goes to a file and just the plot to standard output. Both must match the
  // reference, so sending one of them to a pipe must not affect the other.
  r = RunPiped("trace - -o in.env --plot -", bmp);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, Slurp(Path("ref.png")));
  EXPECT_EQ(Slurp(Path("in.env")), Slurp(Path("ref.env")));

  r = RunPiped("trace curve.bmp -o - --plot out.png", "");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, Slurp(Path("ref.env")));
  EXPECT_EQ(Slurp(Path("out.png")), Slurp(Path("ref.png")));

  // Plotting a stored envelope gives the same bytes as the plot that trace made along with it.
  r = RunPiped("plot ref.env -o -", "");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, Slurp(Path("ref.png")));

  // Damaged input is named as the user knows it.
  r = RunPiped("trace - -o bad.env", bmp.substr(0, bmp.size() - 10));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("imgenv trace: standard input", 0), 0u) << r.err;
  // The user gave a dash, so a path under /proc would mean nothing to them.
  EXPECT_EQ(r.err.find("/proc"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("bad.env")));

  // A standard output that takes nothing fails, and the file written with it
  // stays as it was.
  WriteFile(Path("kept.env"), "kept");
  // On Linux each write to /dev/full fails for lack of space. The envelope itself could be
  // written, but it may replace kept.env only once the plot is out, or a failed run would leave
  // half of its results.
  r = RunInto("trace curve.bmp -o kept.env --plot -", "/dev/full");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("imgenv trace: cannot write standard output: No space left on device\n"),
            std::string::npos) << r.err;
  EXPECT_EQ(Slurp(Path("kept.env")), "kept");
  EXPECT_EQ(RunInto("plot ref.env -o -", "/dev/full").err,
            "imgenv plot: cannot write standard output: No space left on device\n");
  EXPECT_FALSE(fs::exists(Path("-")));
}

TEST_F(Cli, BundledExamples) {
  const std::string examples = std::string(IMGENV_SOURCE_DIR) + "/examples/";
  // The paths are in single quotes because the command goes through a shell and the source folder
  // may have spaces in its name.
  const Result r = Run("trace --linear --outdir . '" + examples + "envelope.bmp' '" + examples +
                       "palette.bmp' '" + examples + "transparent.png'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "3 pictures traced, 960 values written, 0 failed\n");
  for (const char* name : {"envelope.env", "palette.env", "transparent.env"}) {
    const D v = Stored(Path(name));
    // Three pictures of 320 values make the 960 of the summary. The size is asserted because the
    // checks below index into the values.
    ASSERT_EQ(v.size(), 320u) << name;
    EXPECT_GT(*std::min_element(v.begin(), v.end()), 0.0) << name << ": every column traced or filled";
  }
  // The speck of ink above the curve is taken as the curve in its columns.
  const D v = Stored(Path("envelope.env"));
  // Column 251 lies under the speck and column 246 beside it. The wide margin of 40 keeps the
  // ordinary slope of the curve from passing for the speck.
  EXPECT_GT(v[251], v[246] + 40) << v[251] << " " << v[246];
}
