// The built program, run as a user runs it: a folder of its own for each
// test, small pictures and what the program should make of them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "BlockTestUtil.h"
#include "BmpFixture.h"
#include "core/Envelope.h"
#include "core/Trace.h"

namespace fs = std::filesystem;
using D = std::vector<double>;

// Under AddressSanitizer: its shadow memory and its own fault handlers change
// what a memory limit or a fatal signal does.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// The names in a folder, sorted.
inline std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct Result {
  int code;
  std::string out, err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The origin and the step in an envelope file's header (bytes 12 and 20).
inline std::pair<double, double> OriginAndStep(const std::string& path) {
  const std::string bytes = Slurp(path);
  double origin = 0, step = 0;
  EXPECT_GE(bytes.size(), 32u) << path;
  if (bytes.size() >= 32) std::memcpy(&origin, bytes.data() + 12, 8), std::memcpy(&step, bytes.data() + 20, 8);
  return {origin, step};
}

// A folder of its own for each test.
class Cli : public testing::Test {
protected:
  void SetUp() override {
    m_dir = TempPath(testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string Path(const std::string& name) const { return m_dir + "/" + name; }

  // Runs imgenv with the arguments (shell words) in the given locale, with
  // no display and no usable Qt platform: the commands must need neither.
  // Standard input is empty.
  Result Run(const std::string& args, const char* locale = "en_US.UTF-8") const {
    return Shell(std::string("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none LC_ALL=") +
                 locale + " '" IMGENV_BINARY "' " + args + " </dev/null >'" + Path(".stdout") +
                 "' 2>'" + Path(".stderr") + "'");
  }

  // Runs imgenv with its standard output going to the file sink.
  Result RunInto(const std::string& args, const std::string& sink) const {
    return Shell("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none LC_ALL=en_US.UTF-8 '"
                 IMGENV_BINARY "' " + args + " </dev/null >'" + sink + "' 2>'" + Path(".stderr") + "'");
  }

  // Runs imgenv as the middle of a pipeline: input piped into its standard
  // input, its standard output piped on into a file.
  Result RunPiped(const std::string& args, const std::string& input) const {
    const std::string in = Path(".stdin"), code = Path(".code");
    WriteBytes(in, input.data(), input.size());
    const Result r =
        Shell("cat '" + in + "' | { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none "
              "LC_ALL=en_US.UTF-8 '" IMGENV_BINARY "' " + args + " 2>'" + Path(".stderr") +
              "'; echo $? >'" + code + "'; } | cat >'" + Path(".stdout") + "'");
    const int nCode = std::atoi(Slurp(code).c_str());
    fs::remove(in);
    fs::remove(code);
    return {r.code == 0 ? nCode : -1, r.out, r.err};
  }

  // Runs a shell command in the test's folder.
  Result RunShell(const std::string& command) const {
    return Shell(command + " </dev/null >'" + Path(".stdout") + "' 2>'" + Path(".stderr") + "'");
  }

  std::string m_dir;

private:
  // Runs a shell command in the test's folder that writes .stdout and
  // .stderr there, and collects them.
  Result Shell(const std::string& command) const {
    const int status = std::system(("cd '" + m_dir + "' && " + command).c_str());
    Result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(Path(".stdout")),
             Slurp(Path(".stderr"))};
    fs::remove(Path(".stdout"));
    fs::remove(Path(".stderr"));
    return r;
  }
};

// A 24-bit Windows bitmap of pixels 0x00BBGGRR, top row first, as file bytes.
inline std::string Bitmap(int width, int height, const std::vector<std::uint32_t>& pixels) {
  const Bytes b = Bitmap24(width, height, pixels);
  return std::string(b.begin(), b.end());
}

inline constexpr std::uint32_t W = 0xFFFFFF, K = 0x000000, G = 0x808080;

// 5 x 4: a curve with a gap in column 2, grey 128 (not dark at 0.5) in column 4.
inline const std::vector<std::uint32_t> kCurve = {
    W, W, W, W, W,  //
    W, K, W, W, W,  //
    K, W, W, W, G,  //
    W, W, W, K, W,  //
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  WriteBytes(path, bytes.data(), bytes.size());
}

// The envelope the program should save for kCurve.
inline blk::Block ExpectedBlock(double dThreshold, double dRange, bool bDecibel) {
  pic::TBitmap bitmap;
  bitmap.Assign(5, 4, kCurve);
  blk::Block trace, out;
  TraceCurve(trace, bitmap, dThreshold);
  EXPECT_TRUE(ShapeEnvelope(out, trace, dRange, bDecibel));
  return out;
}

inline D Expected(double dThreshold, double dRange, bool bDecibel) {
  return Values(ExpectedBlock(dThreshold, dRange, bDecibel));
}

inline D Stored(const std::string& path) {
  blk::Block b;
  EXPECT_TRUE(b.Load(path.c_str(), 0, -1)) << path;
  return Values(b);
}

// An envelope file of the values at origin and step.
inline void SaveEnvelope(const std::string& path, std::initializer_list<double> values,
                         double origin, double step) {
  blk::Block b = MakeBlock(values);
  b.Origin() = origin;
  b.Step() = step;
  ASSERT_TRUE(b.Save(path.c_str()));
}

inline int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

