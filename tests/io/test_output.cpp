// Where an Output's bytes go: a file replaced beside itself, the file a
// symbolic link names, a device or FIFO written in place, one of the
// process's descriptors by any of its names; and what it refuses.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BlockTestUtil.h"
#include "Destination.h"
#include "io/Output.h"
#include "io/PendingFile.h"
#include "picture/Error.h"

namespace {

namespace fs = std::filesystem;

// Plain open and read, so that it serves FIFOs as well: the open waits for a writer and the loop
// ends when the last writer closes. A file that cannot be opened gives "", the same as an empty
// one.
std::string Slurp(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY);
  char buffer[4096];
  for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
  if (fd >= 0) ::close(fd);
  return bytes;
}

// One whole life of an Output: open, write, commit. An error from any of the three passes to the
// caller.
void Save(const std::string& target, const std::string& bytes) {
  io::Output out(target);
  out.Write(bytes);
  out.Commit();
}

// The message Save's error gives, or "" when it succeeds.
std::string Refusal(const std::string& target) {
  // A success is not a dry run: the target then holds "new", which the read-only test relies on.
  // Exceptions other than imgenv::Error pass through and fail the test.
  try {
    Save(target, "new");
  } catch (const imgenv::Error& e) {
    return e.what();
  }
  return "";
}

class OutputTest : public testing::Test {
protected:
  void SetUp() override {
    // Named after the running test, so tests do not meet in one folder; the closing slash lets
    // them append a name directly.
    m_dir = TempPath(testing::UnitTest::GetInstance()->current_test_info()->name()) + "/";
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Names in m_dir + folder, where "" is m_dir itself. Sorted because a directory is listed in no
  // fixed order. Comparing the full list also shows that no temporary file was left behind.
  std::vector<std::string> Entries(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir + folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string m_dir;
};

}  // namespace

TEST(DescriptorNamed, TheNamesOfTheProcesssDescriptors) {
  const std::string self = "/proc/" + std::to_string(::getpid()) + "/fd/";
  // The answer rests on the name: nothing here opens 17 or 9. Doubled slashes, "." and ".." are
  // seen through, while trailing text, a minus sign or a number too large for an int give -1.
  // Another process's folder under /proc does not count, so /proc/1 matches only when the test
  // itself is process 1.
  const struct {
    std::string name;
    int fd;
  } cases[] = {
      {"/dev/stdout", 1}, {"/dev/stderr", 2}, {"/dev/stdin", 0}, {"/dev/fd/1", 1},
      {"/dev/fd/17", 17}, {"/proc/self/fd/1", 1}, {"/proc/thread-self/fd/4", 4},
      {self + "9", 9}, {"//dev/./fd/1", 1}, {"/dev/../dev/stdout", 1},
      {"/dev/fd/", -1}, {"/dev/fd/1x", -1}, {"/dev/fd/-1", -1}, {"/dev/fd/1/x", -1},
      {"/dev/null", -1}, {"/proc/1/fd/1", ::getpid() == 1 ? 1 : -1},
      {"/dev/fd/99999999999", -1}, {"stdout", -1}, {"-", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(io::DescriptorNamed(c.name), c.fd) << c.name;
}

TEST_F(OutputTest, ASymbolicLinkIsFollowedAndStays) {
  fs::create_directories(m_dir + "real");
  const std::string real = m_dir + "real/target.env";
  Save(real, "old");
  // Absolute, relative from the link's own folder, a chain of both.
  fs::create_symlink(real, m_dir + "absolute");
  fs::create_symlink("real/target.env", m_dir + "relative");
  fs::create_directories(m_dir + "links");
  // Resolves in two steps: links/chain to ../relative, then relative to real/target.env, each read
  // from the folder that holds that link.
  fs::create_symlink("../relative", m_dir + "links/chain");
  fs::create_symlink("real/new.env", m_dir + "dangling");
  for (const char* link : {"absolute", "relative", "links/chain"}) {
    SCOPED_TRACE(link);
    const std::string bytes = std::string("through ") + link;
    Save(m_dir + link, bytes);
    // Read by the real path, while the line below checks the link: a replacement of the link
    // itself would leave the old bytes here.
    EXPECT_EQ(Slurp(real), bytes);
    EXPECT_TRUE(fs::is_symlink(m_dir + link));
  }
  // A link to no file yet makes the file it names.
  Save(m_dir + "dangling", "made");
  EXPECT_TRUE(fs::is_symlink(m_dir + "dangling"));
  EXPECT_EQ(Slurp(m_dir + "real/new.env"), "made");
  EXPECT_EQ(Entries("real"), (std::vector<std::string>{"new.env", "target.env"}));

  // The temporary file is made in the folder of the file replaced.
  io::PendingFile pending(m_dir + "links/chain");
  // Compared as the same folder on disk, not as text, so a temporary path spelled differently
  // still passes. A rename replaces a file in one step only within one file system, which the
  // target's own folder ensures.
  EXPECT_TRUE(fs::equivalent(fs::path(pending.TempPath()).parent_path(), m_dir + "real"))
      << pending.TempPath();

  // Two links naming each other never reach a file, so the system's error for too many links has
  // to come out, with the name as the caller gave it.
  fs::create_symlink("loop-b", m_dir + "loop-a");
  fs::create_symlink("loop-a", m_dir + "loop-b");
  EXPECT_EQ(Refusal(m_dir + "loop-a"),
            "cannot write " + m_dir + "loop-a: Too many levels of symbolic links");
}

TEST_F(OutputTest, AReadOnlyFileIsRefusedNotReplaced) {
  const std::string ro = m_dir + "ro.env";
  Save(ro, "precious");
  ASSERT_EQ(::chmod(ro.c_str(), 0444), 0);
  fs::create_symlink("ro.env", m_dir + "link");
  // Replacing a file by rename needs write permission on the folder only, so the mode of the file
  // has to be checked for this to be refused. The message names the link when the link was asked
  // for.
  for (const std::string& target : {ro, m_dir + "link"}) {
    EXPECT_EQ(Refusal(target), "cannot write " + target + ": the file is read-only");
    EXPECT_EQ(Slurp(ro), "precious");
  }
  // Writable by its group only, when that is not the user's: read-only too.
  if (::geteuid() != 0) {
    // Mode 0464 lets the owner read and the group write. The system applies only the owner's bits
    // to the owner, even one who is in the group. Root is not held by these bits, hence the
    // condition.
    ASSERT_EQ(::chmod(ro.c_str(), 0464), 0);
    EXPECT_EQ(Refusal(ro), "cannot write " + ro + ": the file is read-only");
  }
  ASSERT_EQ(::chmod(ro.c_str(), 0644), 0);
  EXPECT_EQ(Refusal(ro), "");
  EXPECT_EQ(Slurp(ro), "new");
  EXPECT_EQ(Entries(""), (std::vector<std::string>{"link", "ro.env"}));
}

TEST_F(OutputTest, DevicesAreWrittenInPlace) {
  struct stat before {}, after {};
  // Taken before any writing: the same inode and device number afterwards show that the node was
  // written to and not replaced by a regular file.
  ASSERT_EQ(::stat("/dev/null", &before), 0);
  fs::create_symlink("/dev/null", m_dir + "null");
  for (const std::string& target : {std::string("/dev/null"), m_dir + "null"}) {
    io::Output out(target);
    EXPECT_TRUE(out.InPlace());
    EXPECT_EQ(out.Target(), target);
    out.Write("anything", 8);
    out.Commit();
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
  // Each write to /dev/full fails for lack of space, so this shows that a failed write in place
  // reaches the caller as an error.
  EXPECT_EQ(Refusal("/dev/full"), "cannot write /dev/full: No space left on device");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(Entries(""), std::vector<std::string>{"null"});
}

TEST_F(OutputTest, AFifoIsWrittenForItsReader) {
  const std::string fifo = m_dir + "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::string got;
  // Must run before Save: opening a FIFO for writing waits for a reader, and these bytes do not
  // fit in the pipe, so on one thread the test would hang.
  std::thread reader([&] { got = Slurp(fifo); });
  const std::string bytes(200000, 'x');  // more than the pipe holds
  Save(fifo, bytes);
  // After the join the reader is done with got, so it can be read here without a lock.
  reader.join();
  EXPECT_EQ(got.size(), bytes.size());
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Entries(""), std::vector<std::string>{"fifo"});
}

// /dev/stdout and its kin are the descriptor itself, whatever it is open on:
// a pipe (whose /proc name is no file), or a file the shell opened.
TEST_F(OutputTest, DescriptorsByNameAreWrittenThroughTheDescriptor) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const std::string n = std::to_string(pipeFds[1]);
  const std::string file = m_dir + "opened";
  // Opened once and kept open through the cases. The "head|" written next would be lost if an
  // Output replaced or truncated the file instead of writing through this descriptor.
  const int fileFd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(fileFd, 0);
  ASSERT_EQ(::write(fileFd, "head|", 5), 5);
  const std::string m = std::to_string(fileFd);
  const struct {
    std::string name;
    int fdRead;  // -1: the file
  } cases[] = {{"/dev/fd/" + n, pipeFds[0]}, {"/proc/self/fd/" + n, pipeFds[0]},
               {"/dev/fd/" + m, -1}, {"/proc/self/fd/" + m, -1}};
  // Grows with each file case: "head|", then the /dev/fd name, then the /proc name after it. The
  // second use of each descriptor also shows that the first Output did not close it.
  std::string expectedFile = "head|";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    io::Output out(c.name);
    EXPECT_TRUE(out.InPlace());
    out.Write(c.name);
    out.Commit();
    if (c.fdRead >= 0) {
      std::string got(c.name.size(), '\0');
      // Asks for exactly the bytes written. The write end is still open, so a read of an empty
      // pipe would wait instead of reporting the end.
      EXPECT_EQ(::read(c.fdRead, got.data(), got.size()), static_cast<ssize_t>(got.size()));
      EXPECT_EQ(got, c.name);
    } else {
      expectedFile += c.name;
      EXPECT_EQ(Slurp(file), expectedFile);
    }
  }
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  ::close(fileFd);
  // Closed, or open only to be read: nothing to write to.
  EXPECT_EQ(Refusal("/dev/fd/" + n), "cannot write /dev/fd/" + n + ": Bad file descriptor");
  // The file's mode allows writing, but the descriptor does not; the refusal shows that the name
  // is not taken as a path to open afresh.
  const int readOnly = ::open(file.c_str(), O_RDONLY);
  EXPECT_EQ(Refusal("/dev/fd/" + std::to_string(readOnly)),
            "cannot write /dev/fd/" + std::to_string(readOnly) + ": Bad file descriptor");
  ::close(readOnly);
  EXPECT_EQ(Entries(""), std::vector<std::string>{"opened"});
}

TEST_F(OutputTest, StandardOutputIsNamedSo) {
  // Nothing is written or committed, so the test's own output stays untouched. "-" is accepted
  // here although DescriptorNamed gives -1 for it.
  for (const char* name : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    const io::Output out(name);
    EXPECT_TRUE(out.InPlace()) << name;
    EXPECT_EQ(out.Target(), "standard output") << name;
  }
  EXPECT_FALSE(io::Output(m_dir + "file").InPlace());
}
