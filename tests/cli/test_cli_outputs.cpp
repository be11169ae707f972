// Outputs that are not regular files to replace: devices and FIFOs written in
// place, standard output by any of its names, symbolic links followed, and
// read-only files refused; for every command that writes a file.
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "CliTestUtil.h"

namespace {

// Each command that writes a file, with OUT where its output is named.
const char* const kWriters[] = {
    "trace curve.bmp -o OUT",
    "trace curve.bmp -o kept.env --plot OUT",
    "export v.env -o OUT --format csv",
    "plot v.env -o OUT",
    "render v.env -o OUT --duration 10ms",
};

std::string With(std::string command, const std::string& out) {
  return command.replace(command.find("OUT"), 3, out);
}

std::string Name(const std::string& command) { return command.substr(0, command.find(' ')); }

class Outputs : public Cli {
protected:
  void SetUp() override {
    Cli::SetUp();
    WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
    ASSERT_TRUE(MakeBlock({1, 2, 4}).Save(Path("v.env").c_str()));
    m_inputs = Entries(m_dir);
  }

  // What the command writes to standard output through "-".
  std::string Reference(const std::string& command) const {
    const Result r = Run(With(command, "-"));
    EXPECT_EQ(r.code, 0) << command << ": " << r.err;
    EXPECT_FALSE(r.out.empty()) << command;
    return r.out;
  }

  std::vector<std::string> m_inputs;
};

}  // namespace

TEST_F(Outputs, DevicesAreWrittenInPlaceNeverReplaced) {
  struct stat null {};
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  for (const std::string command : kWriters) {
    SCOPED_TRACE(command);
    Result r = Run(With(command, "/dev/null"));
    EXPECT_EQ(r.code, 0) << r.err;
    struct stat now {};
    ASSERT_EQ(::stat("/dev/null", &now), 0);
    EXPECT_TRUE(S_ISCHR(now.st_mode));
    EXPECT_EQ(now.st_ino, null.st_ino);
    EXPECT_EQ(now.st_rdev, null.st_rdev);
    fs::remove(Path("kept.env"));

    r = Run(With(command, "/dev/full"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "imgenv " + Name(command) + ": cannot write /dev/full: No space left on device\n");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    // The plot went first and failed: its envelope was not put in place.
    EXPECT_EQ(Entries(m_dir), m_inputs);
  }
  // Two outputs on one device are no collision.
  EXPECT_EQ(Run("trace curve.bmp -o /dev/null --plot /dev/null").code, 0);
}

TEST_F(Outputs, AFifoIsWrittenForItsReader) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
  for (const std::string command : kWriters) {
    SCOPED_TRACE(command);
    const std::string expected = Reference(command);
    const Result r = RunShell("{ cat fifo >got & '" IMGENV_BINARY "' " + With(command, "fifo") +
                              " && wait; }");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Slurp(Path("got")), expected);
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    fs::remove(Path("got"));
    fs::remove(Path("kept.env"));
  }
}

// /dev/stdout and its kin: the standard output the shell gave, a pipe or a
// file, written as "-" writes it; the summary goes to standard error.
TEST_F(Outputs, StandardOutputByAnyName) {
  fs::create_symlink("/dev/stdout", Path("link"));
  for (const std::string command : kWriters) {
    const std::string expected = Reference(command);
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "link"}) {
      SCOPED_TRACE(command + " " + name);
      Result r = RunPiped(With(command, name), "");
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_EQ(r.out, expected);
      r = RunInto(With(command, name), Path("sink"));
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_EQ(Slurp(Path("sink")), expected);
      EXPECT_TRUE(fs::is_symlink(Path("link")));
      fs::remove(Path("sink"));
      fs::remove(Path("kept.env"));
    }
  }
  EXPECT_EQ(Run("trace curve.bmp -o /dev/stdout --plot -").err,
            "imgenv trace: -o /dev/stdout and --plot - cannot both write to standard output\n");

  // A user who may not make files in /dev writes to the standard output the
  // shell opened for them.
  if (::geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0)
    GTEST_SKIP() << "another user needs root and setpriv";
  ASSERT_EQ(::chmod(m_dir.c_str(), 0777), 0);
  const Result r = RunShell("{ setpriv --reuid=65534 --regid=65534 --clear-groups '" IMGENV_BINARY
                            "' trace curve.bmp -o /dev/stdout >sink; }");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Slurp(Path("sink")), Reference(kWriters[0]));
  fs::remove(Path("sink"));
}

TEST_F(Outputs, ASymbolicLinkIsFollowedAndStays) {
  fs::create_directories(Path("real"));
  for (const std::string command : kWriters) {
    SCOPED_TRACE(command);
    WriteFile(Path("real/target"), "old");
    fs::create_symlink("real/target", Path("link"));
    const Result r = Run(With(command, "link"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(Path("link")));
    EXPECT_EQ(Slurp(Path("real/target")), Reference(command));
    EXPECT_EQ(Entries(Path("real")), std::vector<std::string>{"target"});
    fs::remove(Path("link"));
    fs::remove(Path("kept.env"));
  }
}

TEST_F(Outputs, AReadOnlyFileIsRefusedAndKept) {
  WriteFile(Path("ro"), "precious");
  ASSERT_EQ(::chmod(Path("ro").c_str(), 0444), 0);
  for (const std::string command : kWriters) {
    SCOPED_TRACE(command);
    const Result r = Run(With(command, "ro"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "imgenv " + Name(command) + ": cannot write ro: the file is read-only\n");
    EXPECT_EQ(Slurp(Path("ro")), "precious");
    std::vector<std::string> expected = m_inputs;
    expected.push_back("ro");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(m_dir), expected);
  }
}
