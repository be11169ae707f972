// imgenv fit, run as a user runs it, on an envelope of known stages.
#include <cmath>
#include <regex>

#include "CliTestUtil.h"

namespace {

// A straight ADSR of 0.1, 0.2, 0.4 and 0.3 seconds to a sustain of
// amplitude 0.5 (-6.02 dB), as power ratios every millisecond.
void SaveAdsr(const std::string& path) {
  D v;
  for (int k = 0; k <= 1000; ++k) {
    const double t = k * 0.001;
    const double a = t < 0.1 ? t / 0.1 : t < 0.3 ? 1 - 0.5 * (t - 0.1) / 0.2 : t < 0.7 ? 0.5
                                                                               : 0.5 * (1 - (t - 0.7) / 0.3);
    v.push_back(std::max(a * a, 1e-9));
  }
  blk::Block b = MakeBlock({});
  b.SetSize(int(v.size()));
  std::copy(v.begin(), v.end(), &b[0]);
  b.Step() = 0.001;
  ASSERT_TRUE(b.Save(path.c_str()));
}

}  // namespace

TEST_F(Cli, FitPrintsTheStages) {
  SaveAdsr(Path("adsr.env"));
  Result r = Run("fit adsr adsr.env", "de_DE.UTF-8");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::regex line(R"(^(attack|decay|sustain|release) +([0-9.]+) s  curve +(-?[0-9.]+)$)");
  const double seconds[] = {0.1, 0.2, 0.4, 0.3};
  std::istringstream in(r.out);
  std::string text;
  for (int i = 0; i < 4; ++i) {
    std::getline(in, text);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    EXPECT_NEAR(std::stod(m[2]), seconds[i], 0.002) << text;
  }
  std::getline(in, text);
  EXPECT_EQ(text.rfind("peak ", 0), 0u) << text;
  std::getline(in, text);
  EXPECT_EQ(text, "sustain       -6.02 dB  level 0.5000") << "a point, whatever the locale";
  std::getline(in, text);
  EXPECT_EQ(text.rfind("residual       0.0", 0), 0u) << text;

  r = RunPiped("fit dahdsr - --json --sustain 0.7", Slurp(Path("adsr.env")));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{\"stages\":[{\"name\":\"delay\",\"seconds\":", 0), 0u) << r.out;
  const std::smatch m = [&] {
    std::smatch found;
    std::regex_search(r.out, found, std::regex(R"("name":"release","seconds":([0-9.e-]+))"));
    return found;
  }();
  ASSERT_FALSE(m.empty()) << r.out;
  EXPECT_NEAR(std::stod(m[1]), 0.3, 1e-9) << "--sustain 0.7: the release from 0.7 on";
}

TEST_F(Cli, FitRefusesWhatItCannotFit) {
  SaveAdsr(Path("adsr.env"));
  blk::Block columns = MakeBlock({1, 2, 3, 4, 5, 6, 7, 8, 9});
  ASSERT_TRUE(columns.Save(Path("columns.env").c_str()));
  const struct {
    const char* args;
    int code;
    const char* message;
  } cases[] = {
      {"fit", 2, "no stages given"},
      {"fit adsr", 2, "no envelope file given"},
      {"fit adhsr adsr.env", 2, "unknown stages \"adhsr\""},
      {"fit adsr adsr.env --sustain -1", 2, "--sustain"},
      {"fit adsr adsr.env --floor 3dB", 2, "--floor"},
      {"fit adsr columns.env", 2, "columns.env has no time axis (one value a column); give --duration T"},
      {"fit adsr missing.env", 1, "missing.env"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
  EXPECT_EQ(Run("fit adsr columns.env --duration 1").code, 0);
}
