// The fitted stages as SFZ opcodes, read back as an SFZ player reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "export/Export.h"
#include "export/Fit.h"

TEST(Sfz, TheFittedStagesAsAmpegOpcodes) {
  // A straight DAHDSR: 0.1 s of silence, 0.05 s up, 0.1 s held, 0.2 s down
  // to the amplitude 0.25, 0.3 s held, 0.25 s to silence, every millisecond;
  // silence -60 dB, as a trace's lowest level.
  std::vector<double> v;
  for (int k = 0; k <= 1000; ++k) {
    const double t = k * 0.001;
    const double a = t < 0.1    ? 1e-3
                     : t < 0.15 ? 1e-3 + (1 - 1e-3) * (t - 0.1) / 0.05
                     : t < 0.25 ? 1.0
                     : t < 0.45 ? 1 - 0.75 * (t - 0.25) / 0.2
                     : t < 0.75 ? 0.25
                                : 0.25 + (1e-3 - 0.25) * (t - 0.75) / 0.25;
    v.push_back(a * a);
  }
  exports::ExportSettings s;
  s.eFormat = exports::Format::kSfz;
  s.duration = 1.0;
  const std::string text = exports::Encode({v, 0, 1}, s);
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line.rfind("//", 0), 0u) << "a comment first";
  std::getline(in, line);
  EXPECT_EQ(line, "<group>");
  std::map<std::string, double> opcodes;
  while (std::getline(in, line)) {
    const std::size_t eq = line.find('=');
    ASSERT_NE(eq, std::string::npos) << line;
    opcodes[line.substr(0, eq)] = std::stod(line.substr(eq + 1));
  }
  const std::map<std::string, double> expected = {
      {"ampeg_delay", 0.1},  {"ampeg_attack", 0.05},  {"ampeg_hold", 0.1},
      {"ampeg_decay", 0.2},  {"ampeg_sustain", 25.0}, {"ampeg_release", 0.25}};
  ASSERT_EQ(opcodes.size(), expected.size()) << text;
  for (const auto& [name, value] : expected) EXPECT_NEAR(opcodes[name], value, 0.02 * value) << name;
  s.duration.reset();
  EXPECT_THROW(exports::Encode({v, 0, 1}, s), imgenv::Error) << "no time axis";
}
