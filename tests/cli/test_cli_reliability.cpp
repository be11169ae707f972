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

#include "CliTestUtil.h"
#include "picture/Error.h"
#include "MemoryLimit.h"
#include "Options.h"
#include "io/PendingFile.h"
#include "io/TempFiles.h"
#include "WorkPool.h"
#include "picture/Picture.h"
#include "block/BlockFileHeader.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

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

// A process ended by SIGINT, SIGTERM or SIGHUP while it writes removes its
// temporary files and still ends by that signal.
TEST_F(Cli, SignalsRemoveTheTemporaryFiles) {
  for (const int iSignal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(iSignal);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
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

// Through the program: a plot interrupted while it reads a large file, its
// temporary picture file already made.
TEST_F(Cli, AnInterruptedPlotLeavesNoTemporaryFile) {
  const int fd = ::open(Path("huge.env").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  const std::string header = EnvelopeBytes(std::numeric_limits<std::int32_t>::max(), 32, {});
  ASSERT_EQ(::write(fd, header.data(), header.size()), 32);
  ASSERT_EQ(::ftruncate(fd, 32 + 8 * off_t{std::numeric_limits<std::int32_t>::max()}), 0);
  ::close(fd);
  for (const int iSignal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(iSignal);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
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

TEST_F(Cli, ThreadsAreCappedAndStartedDefensively) {
  std::string args;
  for (int i = 0; i < 40; ++i) {
    std::string name = "p";
    name += std::to_string(i);
    name += ".bmp";
    WriteFile(Path(name), Bitmap(5, 4, kCurve));
    args += ' ';
    args += name;
  }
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
