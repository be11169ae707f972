// The command line when things go wrong around it: full disks, closed pipes,
// odd and long names, folders others can write to, signals, limits.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "CliTestUtil.h"
#include "GifFixture.h"
#include "picture/Error.h"
#include "MemoryLimit.h"
#include "Options.h"
#include "io/PendingFile.h"
#include "io/TempFiles.h"
#include "WorkPool.h"
#include "picture/Picture.h"
#include "block/BlockFileHeader.h"

namespace {

// An envelope file of the given header fields and values, byte for byte.
std::string EnvelopeBytes(std::int32_t iCount, std::int32_t iHeaderSize, const D& values) {
  unsigned char header[blk::BlockFileHeader::kSize];
  blk::BlockFileHeader::Encode(header, iCount, 0.0, 1.0, blk::dmTime, 0);
  for (int i = 0; i < 4; ++i) header[8 + i] = static_cast<unsigned char>(iHeaderSize >> (8 * i));
  std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
  if (iHeaderSize > blk::BlockFileHeader::kSize) bytes.resize(static_cast<std::size_t>(iHeaderSize), '\0');
  bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double));
  return bytes;
}

}  // namespace

// A folder on a file system that is full: a small tmpfs of its own, which
// needs root; elsewhere the cases that need it are skipped.
class FullDisk : public Cli {
protected:
  void SetUp() override {
    Cli::SetUp();
    m_full = Path("full");
    fs::create_directories(m_full);
    if (::geteuid() != 0 || ::mount("tmpfs", m_full.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "a full file system needs a tmpfs mounted as root; only /dev/full is tried";
    m_bMounted = true;
    WriteFile(m_full + "/p.png", "precious plot");
    WriteFile(m_full + "/c.env", "precious envelope");
    // Fills the rest, to the last block.
    const int fd = ::open((m_full + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {}
    while (::write(fd, block.data(), 1) > 0) {}
    ::close(fd);
  }
  void TearDown() override {
    if (m_bMounted) ::umount(m_full.c_str());
    Cli::TearDown();
  }

  std::string m_full;
  bool m_bMounted = false;
};

TEST_F(FullDisk, WritesThatFailAreReportedAndReplaceNothing) {
  blk::Block b(3000);
  for (int k = 0; k < b.GetSize(); ++k) b[k] = std::sin(k * 0.01) * 10;
  ASSERT_TRUE(b.Save(Path("v.env").c_str()));
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  const char* const cases[] = {
      "plot v.env -o full/p.png",
      "plot v.env -o full/p.png --size 4000x4000 --grid 1000,1000",
      "trace curve.bmp -o full/c.env",
      "trace curve.bmp -o full/c.env --plot full/p.png",
  };
  for (const char* args : cases) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 1) << args;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << args << ": " << r.err;
    EXPECT_EQ(Lines(r.err), 1) << args << ": " << r.err;
  }
  EXPECT_EQ(Slurp(m_full + "/p.png"), "precious plot");
  EXPECT_EQ(Slurp(m_full + "/c.env"), "precious envelope");
  EXPECT_EQ(Entries(m_full), (std::vector<std::string>{"c.env", "filler", "p.png"}));

  // The envelope can be written, its plot cannot: neither is replaced.
  WriteFile(Path("c.env"), "precious envelope");
  const Result r = Run("trace curve.bmp -o c.env --plot full/p.png");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(Slurp(Path("c.env")), "precious envelope");
  EXPECT_EQ(Slurp(m_full + "/p.png"), "precious plot");
}

TEST_F(Cli, InfoAndDumpCheckStandardOutput) {
  blk::Block b(200000);
  for (int k = 0; k < b.GetSize(); ++k) b[k] = k * 0.25;
  ASSERT_TRUE(b.Save(Path("v.env").c_str()));
  const std::string imgenv = std::string("'") + IMGENV_BINARY + "'";
  for (const char* command : {"info", "dump"}) {
    SCOPED_TRACE(command);
    const std::string cmd = "cd '" + m_dir + "' && " + imgenv + " " + command +
                            " v.env >/dev/full 2>err";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(Slurp(Path("err")), std::string("imgenv ") + command +
                                      ": cannot write standard output: No space left on device\n");
  }
  // A reader that goes away, with SIGPIPE ignored: a quiet stop.
  const std::string cmd = "cd '" + m_dir + "' && trap '' PIPE && { " + imgenv +
                          " dump v.env 2>err; echo $? >code; } | head -c 1 >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(Slurp(Path("code")), "1\n");
  EXPECT_EQ(Slurp(Path("err")), "");
}

// What the program prints through stdio is checked as info's and dump's
// writes are: a full disk is told, and the exit code says it.
TEST_F(Cli, HelpVersionAndSummaryToAFullDisk) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  const struct {
    const char* args;
    const char* name;
  } cases[] = {{"--help", "--help"}, {"--version", "--version"}, {"trace --help", "trace"},
               {"help export", "help"}, {"plot -h", "plot"}, {"trace curve.bmp", "trace"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = RunInto(c.args, "/dev/full");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string("imgenv ") + c.name +
                         ": cannot write standard output: No space left on device\n");
  }
  fs::remove(Path("curve.env"));
}

// File names are bytes: not UTF-8, or close to the longest a folder takes.
TEST_F(Cli, AnyNameTheSystemTakesIsWritten) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  const std::string latin1 = "caf\xe9", long250(246, 'n');
  for (const std::string& name : {latin1, long250}) {
    SCOPED_TRACE(name.size());
    fs::remove_all(Path("out"));
    fs::create_directories(Path("out"));
    WriteFile(Path("out/" + name + ".bmp"), Bitmap(5, 4, kCurve));
    Result r = Run("trace 'out/" + name + ".bmp' --plot 'out/" + name + ".png'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Stored(Path("out/" + name + ".env")), Expected(0.5, 60, true));
    EXPECT_EQ(Slurp(Path("out/" + name + ".png")).substr(0, 8), "\x89PNG\r\n\x1a\n");
    ASSERT_TRUE(MakeBlock({1, 2, 3}).Save(Path("v.env").c_str()));
    r = Run("plot v.env -o 'out/" + name + ".p.png'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Entries(Path("out")),
              (std::vector<std::string>{name + ".bmp", name + ".env", name + ".p.png",
                                        name + ".png"}));
  }
}

TEST_F(Cli, AnEnvelopeWaitsForItsPlot) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  WriteFile(Path("curve.env"), "precious");
  fs::create_directories(Path("plots/curve.png"));  // where the plot would go
  const Result r = Run("trace curve.bmp --plot plots");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "imgenv trace: cannot write plots/curve.png: Is a directory\n");
  EXPECT_EQ(Slurp(Path("curve.env")), "precious");
  EXPECT_EQ(Entries(m_dir), (std::vector<std::string>{"curve.bmp", "curve.env", "plots"}));
  EXPECT_EQ(Entries(Path("plots")), std::vector<std::string>{"curve.png"});
}

TEST_F(Cli, AReplacedFileKeepsItsModeAndGroup) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  ASSERT_TRUE(MakeBlock({1, 2, 3}).Save(Path("v.env").c_str()));
  for (const char* name : {"curve.env", "curve.png", "v.png"}) {
    WriteFile(Path(name), "old");
    ASSERT_EQ(::chmod(Path(name).c_str(), 0640), 0);
  }
  const bool bRoot = ::geteuid() == 0;
  const gid_t group = 4242;
  if (bRoot) {
    ASSERT_EQ(::chown(Path("curve.env").c_str(), static_cast<uid_t>(-1), group), 0);
  }
  EXPECT_EQ(Run("trace curve.bmp --plot curve.png").code, 0);
  EXPECT_EQ(Run("plot v.env -o v.png").code, 0);
  for (const char* name : {"curve.env", "curve.png", "v.png"}) {
    struct stat st {};
    ASSERT_EQ(::stat(Path(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    EXPECT_NE(Slurp(Path(name)), "old") << name;
  }
  if (bRoot) {
    struct stat st {};
    ASSERT_EQ(::stat(Path("curve.env").c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, group);
  }
  // A new file gets what the umask gives.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(Run("plot v.env -o new.png").code, 0);
  struct stat st {};
  ASSERT_EQ(::stat(Path("new.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

// Someone who can write to the folder plants symlinks under the temporary
// names, or swaps the temporary file for one while it is written: nothing
// outside the folder is touched, and the swap is reported.
TEST_F(Cli, SymlinksPlantedInTheFolderAreNeverFollowed) {
  const std::string victim = Path("victim");
  WriteFile(victim, "outside");
  fs::create_directories(Path("shared"));
  for (int n = 0; n < 10; ++n)
    fs::create_symlink(victim, Path("shared/.imgenv-" + std::to_string(::getpid()) + "-" +
                                    std::to_string(n) + ".tmp"));
  {
    io::PendingFile file(Path("shared/out"));
    file.Write("new", 3);
    file.Commit();
  }
  EXPECT_EQ(Slurp(Path("shared/out")), "new");
  EXPECT_EQ(Slurp(victim), "outside");

  io::PendingFile file(Path("shared/swapped"));
  file.Write("mine", 4);
  ASSERT_EQ(::unlink(file.TempPath().c_str()), 0);
  fs::create_symlink(victim, file.TempPath());
  file.Write("more", 4);  // through the descriptor: still into our own file
  EXPECT_THROW(file.Commit(), imgenv::Error);
  EXPECT_EQ(Slurp(victim), "outside");
  EXPECT_FALSE(fs::exists(Path("shared/swapped")));
}

// The signals whose default action ends the process, as kill sends them;
// SIGSEGV and SIGABRT as a crash would raise them.
const int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                              SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPIPE, SIGPOLL,
                              SIGPWR,  SIGSYS,  SIGABRT,   SIGSEGV, SIGBUS,  SIGFPE,
                              SIGILL,  SIGTRAP, SIGRTMIN,  SIGRTMAX};

// No core file in the test's folder from the signals that dump one.
void NoCore() {
  const struct rlimit none {0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

// A process ended by a signal while it writes removes its temporary files
// and still ends by that signal.
TEST_F(Cli, SignalsRemoveTheTemporaryFiles) {
  for (const int iSignal : kEndingSignals) {
    SCOPED_TRACE(iSignal);
    // The sanitizer handles the faults itself, and ends by an exit.
    if (kSanitized && (iSignal == SIGSEGV || iSignal == SIGBUS || iSignal == SIGFPE ||
                       iSignal == SIGILL || iSignal == SIGABRT))
      continue;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      NoCore();
      io::RemoveTempFilesOnSignals();
      io::PendingFile a(Path("a.env")), b(Path("b.png"));
      a.Write("half", 4);
      (void)::write(ready[1], "x", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(Entries(m_dir).size(), 2u);  // the two temporary files
    ASSERT_EQ(::kill(child, iSignal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == iSignal) << status;
    EXPECT_EQ(Entries(m_dir), std::vector<std::string>{});
  }
}

// Threads making temporary files all the time: those made while the handler
// walks its table, or after, are removed as well.
TEST_F(Cli, FilesMadeWhileTheHandlerRunsAreRemoved) {
  for (int iRun = 0; iRun < 30; ++iRun) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      io::RemoveTempFilesOnSignals();
      std::vector<std::thread> writers;
      for (int i = 0; i < 6; ++i)
        writers.emplace_back([this, i] {
          for (int n = 0;; ++n) {
            const io::PendingFile file(Path(std::to_string(i) + "-" + std::to_string(n % 4)));
            file.Write("x", 1);
          }
        });
      (void)::write(ready[1], "x", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(500 + 97 * iRun));
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    ASSERT_EQ(Entries(m_dir), std::vector<std::string>{}) << "run " << iRun;
  }
}

// Through the program: a plot interrupted while it reads a large file, its
// temporary picture file already made.
TEST_F(Cli, AnInterruptedPlotLeavesNoTemporaryFile) {
  const int fd = ::open(Path("huge.env").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  const std::string header = EnvelopeBytes(std::numeric_limits<std::int32_t>::max(), 32, {});
  ASSERT_EQ(::write(fd, header.data(), header.size()), 32);
  ASSERT_EQ(::ftruncate(fd, 32 + 8 * off_t{std::numeric_limits<std::int32_t>::max()}), 0);
  ::close(fd);
  for (const int iSignal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU}) {
    SCOPED_TRACE(iSignal);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      NoCore();
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      // A shell would leave SIGINT ignored for a job in the background.
      std::signal(SIGINT, SIG_DFL);
      ::execl(IMGENV_BINARY, IMGENV_BINARY, "plot", Path("huge.env").c_str(), "-o",
              Path("p.png").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    bool bSeen = false;
    for (int i = 0; i < 20000 && !bSeen; ++i) {
      for (const std::string& name : Entries(m_dir)) bSeen |= name.rfind(".imgenv-", 0) == 0;
      if (!bSeen) ::usleep(500);
    }
    EXPECT_TRUE(bSeen) << "no temporary file appeared";
    ASSERT_EQ(::kill(child, iSignal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == iSignal) << status;
    EXPECT_EQ(Entries(m_dir), std::vector<std::string>{"huge.env"});
  }
}

// A file size limit: the write that passes it fails and is reported, and no
// temporary file stays.
TEST_F(Cli, AFileSizeLimitIsReported) {
  blk::Block b(20000);
  for (int k = 0; k < b.GetSize(); ++k) b[k] = std::sin(k * 0.01) + 2;
  ASSERT_TRUE(b.Save(Path("v.env").c_str()));
  WriteFile(Path("old.csv"), "precious");
  const struct {
    const char* args;
    const char* file;
  } cases[] = {
      {"export v.env -o old.csv", "old.csv"},
      {"export v.env -o new.csv", "new.csv"},
      {"render v.env -o new.wav --duration 1", "new.wav"},
      {"plot v.env -o new.png --size 3000x3000 --grid 10,10", "new.png"},
      {"export v.env -o out.env --format env", "out.env"},
      {"dump v.env", "standard output"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = RunShell("ulimit -f 16 && '" IMGENV_BINARY "' " + std::string(c.args));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string("imgenv ") + std::string(c.args).substr(0, std::string(c.args).find(' ')) +
                         ": cannot write " + c.file + ": File too large\n");
    EXPECT_EQ(Entries(m_dir), (std::vector<std::string>{"old.csv", "v.env"}));
    EXPECT_EQ(Slurp(Path("old.csv")), "precious");
  }
}

namespace {

// n pictures of the curve, p0.bmp .. p(n-1).bmp in folder, as operands " p0.bmp p1.bmp ...".
std::string WriteCurves(const std::string& folder, int n) {
  std::string args;
  for (int i = 0; i < n; ++i) {
    const std::string name = "p" + std::to_string(i) + ".bmp";
    WriteFile(folder + "/" + name, Bitmap(5, 4, kCurve));
    args += ' ' + name;
  }
  return args;
}

}  // namespace

TEST_F(Cli, ThreadsAreCappedAndStartedDefensively) {
  const std::string args = WriteCurves(m_dir, 40);
  Result r = Run("trace -j 256" + args);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "40 pictures traced, 200 values written, 0 failed\n");
  r = Run("trace -j 100000" + args);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("256"), std::string::npos) << r.err;
  EXPECT_NE(Run("trace --help").out.find("1 to 256"), std::string::npos);
  // A budget smaller than any picture: one at a time, all of them.
  r = Run("trace -j 8 --memory 1K" + args);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "40 pictures traced, 200 values written, 0 failed\n");
  r = Run("trace --memory 4GB" + args);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--memory: \"4GB\" is not a size"), std::string::npos) << r.err;

  if (kSanitized) GTEST_SKIP() << "an address-space limit cannot be set under the sanitizer";
  // Room for a few thread stacks only: the others cannot start.
  const std::string cmd = "cd '" + m_dir + "' && ulimit -v 400000 && '" + IMGENV_BINARY +
                          "' trace -j 256" + args + " >out 2>err";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << Slurp(Path("err"));
  EXPECT_EQ(Slurp(Path("out")), "40 pictures traced, 200 values written, 0 failed\n");
}

// Pictures of Qt's formats large enough that Qt would convert them on
// threads of its own, traced where no thread can start (a stack larger than
// the address space left): they are traced, as without the limits.
TEST_F(Cli, QtsFormatsAreTracedWhereNoThreadCanStart) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit cannot be set under the sanitizer";
  QImage image(600, 500, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int x = 0; x < 600; ++x) image.setPixel(x, 100 + x % 300, qRgb(0, 0, 0));
  std::vector<std::uint8_t> grey(600 * 500);
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = std::uint8_t(i % 600 * 255 / 599);
  const std::vector<std::uint8_t> gif = GreyGif(600, 500, grey);
  WriteFile(Path("p.gif"), std::string(gif.begin(), gif.end()));
  std::vector<std::string> pictures = {"p.gif"};
  for (const char* format : {"tiff", "webp"}) {
    if (!QImageWriter::supportedImageFormats().contains(format)) continue;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, format, 100)) << format;
    pictures.push_back(std::string("p.") + format);
    WriteFile(Path(pictures.back()), bytes.toStdString());
  }
  for (const std::string& picture : pictures) {
    SCOPED_TRACE(picture);
    ASSERT_EQ(Run("trace " + picture + " -o free.env").code, 0);
    const Result r = RunShell("ulimit -s 8000000 && ulimit -v 4000000 && timeout 60 '" IMGENV_BINARY
                              "' trace " + picture + " -o limited.env");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Slurp(Path("limited.env")) == Slurp(Path("free.env"))) << "another envelope";
  }
}

// A picture on standard input is held in memory: no more of it is read than
// the memory budget.
TEST_F(Cli, StandardInputIsReadWithinTheMemoryBudget) {
  const Result r = RunPiped("trace - -o out.env --memory 1M", std::string(3 << 20, '\0'));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "imgenv trace: standard input: more than 1048576 bytes, beyond the memory "
                   "budget\n");
  EXPECT_FALSE(fs::exists(Path("out.env")));
  const std::string bmp = Bitmap(5, 4, kCurve);
  EXPECT_EQ(RunPiped("trace - -o out.env --memory " + std::to_string(bmp.size()), bmp).code, 0);
  EXPECT_EQ(Stored(Path("out.env")), Expected(0.5, 60, true));

  // An envelope on standard input, within the budget that a data limit of
  // 400000 KiB gives: three quarters of it.
  if (kSanitized) GTEST_SKIP() << "a data limit cannot be set under the sanitizer";
  const Result e = RunShell("{ head -c 310000000 /dev/zero | { ulimit -d 400000 && '" IMGENV_BINARY
                            "' info -; }; }");
  EXPECT_EQ(e.code, 1);
  EXPECT_EQ(e.err, "imgenv info: standard input: more than 307200000 bytes, beyond the memory "
                   "budget\n");
}

// Few open files allowed: fewer pictures at once, all of them traced.
TEST_F(Cli, TheOpenFilesLimitTheJobs) {
  const std::string args = WriteCurves(m_dir, 60);
  for (const char* limit : {"24", "64"}) {
    SCOPED_TRACE(limit);
    const Result r = RunShell(std::string("ulimit -n ") + limit + " && '" IMGENV_BINARY
                              "' trace -j 256 --plot plots" + args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "60 pictures traced, 300 values written, 0 failed\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("plots")), {}), 60);
    fs::remove_all(Path("plots"));
  }
}

TEST(WorkPool, JobsAreAdmittedWithinTheMemoryBudget) {
  const struct {
    std::uint64_t nBudget, nCost;
    int nMostAtOnce;
  } cases[] = {{100, 60, 1}, {100, 50, 2}, {100, 150, 1}, {1000, 1, 8}};
  for (const auto& c : cases) {
    cli::MemoryBudget budget(c.nBudget);
    std::atomic<int> nRunning{0}, nMost{0}, nDone{0};
    cli::RunJobs(
        32, 8,
        [&](int) {
          const int n = ++nRunning;
          for (int m = nMost; n > m && !nMost.compare_exchange_weak(m, n);) {}
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          --nRunning;
          ++nDone;
        },
        [&](int) { return c.nCost; }, budget);
    EXPECT_EQ(nDone, 32);
    EXPECT_LE(nMost, c.nMostAtOnce) << c.nBudget << " " << c.nCost;
    if (c.nMostAtOnce == 1) {
      EXPECT_EQ(nMost, 1);
    }
  }
}

TEST(PeekPicture, SizesFromTheHeaderAlone) {
  const std::string dir = TempPath("peek");
  fs::create_directories(dir);
  WriteFile(dir + "/wide.bmp", Bitmap(300, 2, std::vector<std::uint32_t>(600, W)));
  // 20000 x 5000, the rest of no matter: read a row at a time, or, with
  // interlacing, whole.
  std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x4e\x20\0\0\x13\x88", 24) +
                    std::string(40, '\0');
  WriteFile(dir + "/big.png", png);
  png[28] = 1;
  WriteFile(dir + "/interlaced.png", png);
  WriteFile(dir + "/junk.bmp", "not a bitmap");
  // A JPEG whose frame header (400 x 300) follows an application segment.
  WriteFile(dir + "/photo.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\0\1\1\0\0\1\0\1\0\0"
                                            "\xFF\xC0\x00\x11\x08\x01\x2C\x01\x90\x03",
                                            30) +
                                    std::string(40, '\0'));
  const auto bmp = pic::PeekPicture(dir + "/wide.bmp");
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->iWidth, 300);
  EXPECT_EQ(bmp->iHeight, 2);
  EXPECT_LT(bmp->nBytes, 300u * 2 * 4 + 1);
  const auto big = pic::PeekPicture(dir + "/big.png");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->iWidth, 20000);
  EXPECT_EQ(big->iHeight, 5000);
  EXPECT_LT(big->nBytes, 20000u * 64);
  const auto interlaced = pic::PeekPicture(dir + "/interlaced.png");
  ASSERT_TRUE(interlaced);
  EXPECT_GE(interlaced->nBytes, 20000u * 5000 * 4);
  const auto jpeg = pic::PeekPicture(dir + "/photo.jpg");
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->iWidth, 400);
  EXPECT_EQ(jpeg->iHeight, 300);
  EXPECT_FALSE(pic::PeekPicture(dir + "/junk.bmp"));
  EXPECT_FALSE(pic::PeekPicture(dir + "/missing.png"));
  // Qt's formats by what Qt's reader tells from the header: decoded whole,
  // Qt's image and ours.
  QImage image(700, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (const char* format : {"tiff", "webp", "ico", "ppm"}) {
    if (!QImageWriter::supportedImageFormats().contains(format)) continue;
    SCOPED_TRACE(format);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QImage shown = std::string(format) == "ico" ? image.scaled(256, 128) : image;
    ASSERT_TRUE(shown.save(&buffer, format));
    WriteFile(dir + "/picture", bytes.toStdString());
    const auto f = pic::PeekPicture(dir + "/picture");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->iWidth, shown.width());
    EXPECT_EQ(f->iHeight, shown.height());
    EXPECT_GE(f->nBytes, std::uint64_t(shown.width()) * std::uint64_t(shown.height()) * 8);
  }
  fs::remove_all(dir);
}

TEST(MemoryLimit, SizesAndTheDefault) {
  EXPECT_EQ(cli::ParseMemorySize("--memory", "4G"), std::uint64_t{4} << 30);
  EXPECT_EQ(cli::ParseMemorySize("--memory", "512m"), std::uint64_t{512} << 20);
  EXPECT_EQ(cli::ParseMemorySize("--memory", "1000"), 1000u);
  EXPECT_EQ(cli::ParseMemorySize("--memory", "2T"), std::uint64_t{2} << 40);
  for (const char* bad : {"", "0", "G", "4GB", "-1", "1.5G", "99999999999999999999"})
    EXPECT_THROW(cli::ParseMemorySize("--memory", bad), cli::UsageError) << bad;
  struct rlimit r {};
  ASSERT_EQ(::getrlimit(RLIMIT_DATA, &r), 0);
  const std::uint64_t n = cli::DefaultMemoryBudget();
  EXPECT_GT(n, 0u);
  if (r.rlim_cur != RLIM_INFINITY) {
    EXPECT_LE(n, r.rlim_cur);
  }
}

TEST_F(Cli, EnvelopeFilesAreCheckedAndReadOnlyWhereAsked) {
  WriteFile(Path("h0.env"), EnvelopeBytes(3, 0, {1, 2, 3}));
  WriteFile(Path("h31.env"), EnvelopeBytes(3, 31, {1, 2, 3}));
  WriteFile(Path("h40.env"), EnvelopeBytes(3, 40, {1, 2, 3}));
  ASSERT_EQ(::mkfifo(Path("fifo.env").c_str(), 0644), 0);
  fs::create_directories(Path("folder.env"));
  for (const char* command : {"info", "dump", "plot"}) {
    SCOPED_TRACE(command);
    const std::string out = std::string(command) == "plot" ? " -o p.png" : "";
    for (const char* file : {"h0.env", "h31.env"}) {
      const Result r = Run(std::string(command) + " " + file + out);
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.err, std::string("imgenv ") + command + ": " + file +
                           " is damaged: its header size is " + (file[1] == '0' ? "0" : "31") +
                           ", below the 32 bytes of the header\n");
    }
    EXPECT_EQ(Run(std::string(command) + " h40.env" + out).code, 0);
    Result r = Run(std::string(command) + " fifo.env" + out);  // would block on open
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string("imgenv ") + command + ": fifo.env is a FIFO, not an envelope file\n");
    r = Run(std::string(command) + " folder.env" + out);
    EXPECT_EQ(r.err, std::string("imgenv ") + command + ": folder.env is a folder, not an envelope file\n");
  }
  EXPECT_EQ(Run("dump h40.env").out, "1.0000000000000000\n2.0000000000000000\n3.0000000000000000\n");

  // A sparse file of 2^31 - 1 values: dump reads the one asked for.
  const int fd = ::open(Path("huge.env").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  const std::string header = EnvelopeBytes(std::numeric_limits<std::int32_t>::max(), 32, {});
  ASSERT_EQ(::write(fd, header.data(), header.size()), 32);
  const double last = 42.5;
  ASSERT_EQ(::pwrite(fd, &last, 8, 32 + 8 * (off_t{std::numeric_limits<std::int32_t>::max()} - 1)), 8);
  ::close(fd);
  const std::string limit = kSanitized ? "" : "ulimit -v 300000 && ";
  const std::string cmd = "cd '" + m_dir + "' && " + limit + "'" + IMGENV_BINARY +
                          "' dump huge.env --start 2147483645 --count 5 >out 2>err";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << Slurp(Path("err"));
  EXPECT_EQ(Slurp(Path("out")), "0.0000000000000000\n42.500000000000000\n");
}

TEST_F(Cli, InfoCountsTheValuesThatAreNotFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  ASSERT_TRUE(MakeBlock({std::nan(""), 1, inf, -2, -inf, 0.5}).Save(Path("v.env").c_str()));
  const Result r = Run("info v.env");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("values\n"
                       "  count        6\n"
                       "  not finite   3\n"
                       "  minimum      -2\n"
                       "  maximum      1\n"
                       "  mean         -0.16666666666666666\n"),
            std::string::npos)
      << r.out;
  ASSERT_TRUE(MakeBlock({std::nan(""), inf}).Save(Path("none.env").c_str()));
  EXPECT_NE(Run("info none.env").out.find("values\n  count        2\n  not finite   2\n"),
            std::string::npos);
  EXPECT_EQ(Run("info none.env").out.find("mean"), std::string::npos);
}

// Of equal extremes the first stays, as in one scan with strict comparisons,
// however the values are taken in pieces.
TEST_F(Cli, InfoKeepsTheFirstOfEqualExtremes) {
  for (const bool bNegativeFirst : {false, true}) {
    blk::Block b(20000);
    for (int k = 0; k < b.GetSize(); ++k) b[k] = 5.0;
    b[8194] = bNegativeFirst ? -0.0 : 0.0;
    b[8197] = bNegativeFirst ? 0.0 : -0.0;
    ASSERT_TRUE(b.Save(Path("z.env").c_str()));
    const Result r = Run("info z.env");
    EXPECT_NE(r.out.find(bNegativeFirst ? "  minimum      -0\n" : "  minimum      0\n"),
              std::string::npos)
        << r.out;
  }
}
