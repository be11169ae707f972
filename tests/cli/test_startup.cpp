// The command line starts without Qt: imgenv --version, the trace of a bitmap
// with its plot, the trace of a PNG and info run with no Qt library in the
// process. Each run is caught at its last write to standard output (a pipe
// left full), and its /proc/PID/maps read then.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CliTestUtil.h"

namespace {

std::string ReadProcFile(pid_t pid, const char* szName) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + szName);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs imgenv with the arguments in folder, its standard output a pipe that
// is full already, and returns the process's memory map as it stood when it
// blocked writing there (empty if it ended first).
std::string MapsAtFirstOutput(const std::string& folder, const std::vector<std::string>& args) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  const std::string block(4096, 'x');
  while (write(fds[1], block.data(), block.size()) > 0) {
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    fcntl(1, F_SETFL, 0);  // block on the full pipe
    if (chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(IMGENV_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(IMGENV_BINARY, argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string maps;
  // Blocked in write(1, ...): system call 1 with first argument 1 (x86-64).
  for (int i = 0; i < 2000 && maps.empty(); ++i) {
    if (ReadProcFile(pid, "syscall").rfind("1 0x1 ", 0) == 0) maps = ReadProcFile(pid, "maps");
    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fds[0]);
  return maps;
}

bool MapsQt(const std::string& maps) { return maps.find("libQt6") != std::string::npos; }

class Startup : public Cli {};

TEST_F(Startup, CommandsOnBitmapsAndPngsMapNoQtLibrary) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the system call number of write is x86-64's";
#endif
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  WriteFile(Path("photo.png"), Slurp(std::string(IMGENV_SOURCE_DIR) + "/examples/transparent.png"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"},
        {"trace", "curve.bmp", "-o", "curve.env", "--plot", "curve.png"},
        {"trace", "photo.png", "-o", "photo.env"},
        {"info", "curve.env"}}) {
    const std::string maps = MapsAtFirstOutput(Path("."), args);
    ASSERT_FALSE(maps.empty()) << args.back() << ": imgenv ended without writing";
    EXPECT_NE(maps.find("imgenv"), std::string::npos);
    EXPECT_FALSE(MapsQt(maps)) << args.back() << " maps Qt:\n" << maps;
  }
}

// A black pixel as a GIF, a format only Qt reads here (a picture without a
// dark pixel has nothing to trace).
const unsigned char kBlackGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0xf0, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

TEST_F(Startup, APictureInAQtOnlyFormatLoadsTheQtPart) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the system call number of write is x86-64's";
#endif
  WriteBytes(Path("black.gif"), kBlackGif, sizeof kBlackGif);
  const std::string maps = MapsAtFirstOutput(Path("."), {"trace", "black.gif", "-o", "black.env"});
  ASSERT_FALSE(maps.empty()) << "imgenv ended without writing";
  EXPECT_NE(maps.find("imgenv-qt.so"), std::string::npos) << maps;
  EXPECT_TRUE(MapsQt(maps));

  const Result r = Run("trace black.gif -o black.env");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Stored(Path("black.env")).size(), 1u);
}

// Several threads reading pictures in Qt's formats through the loaded part,
// beside a bitmap, and the process ending cleanly after them.
TEST_F(Startup, ABatchInAQtOnlyFormatOnSeveralThreads) {
  for (const char* szName : {"a.gif", "b.gif", "c.gif", "d.gif"})
    WriteBytes(Path(szName), kBlackGif, sizeof kBlackGif);
  WriteFile(Path("e.bmp"), Bitmap(5, 4, kCurve));
  fs::create_directories(Path("out"));
  const Result r = Run("trace a.gif b.gif c.gif d.gif e.bmp --outdir out -j 4");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("5 pictures traced"), std::string::npos) << r.out;
  EXPECT_EQ(Stored(Path("out/d.env")).size(), 1u);
}

}  // namespace
