// The envelope as a Vital LFO shape, read back from its JSON and drawn as
// Vital draws it: each segment y0 + (y1 - y0) (e^(p x) - 1) / (e^p - 1).
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "export/Export.h"

using D = std::vector<double>;

namespace {

D Array(const std::string& json, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + key + "\":\\[([^\\]]*)\\]"))) return {};
  D values;
  std::istringstream in(m[1].str());
  for (std::string item; std::getline(in, item, ',');) values.push_back(std::stod(item));
  return values;
}

// The level (1 - y) of the shape at x.
double LevelAt(const D& points, const D& powers, double x) {
  std::size_t i = 0;
  while (2 * (i + 2) < points.size() && points[2 * (i + 1)] <= x) ++i;
  const double x0 = points[2 * i], y0 = points[2 * i + 1];
  const double x1 = points[2 * i + 2], y1 = points[2 * i + 3];
  const double t = (x - x0) / (x1 - x0), p = powers[i];
  const double shaped = std::fabs(p) < 1e-9 ? t : (std::exp(p * t) - 1) / (std::exp(p) - 1);
  return 1 - (y0 + (y1 - y0) * shaped);
}

}  // namespace

TEST(VitalLfo, ALayoutVitalReadsWithinTheDecibels) {
  // A power envelope: up 60 dB, down again in 40 dB and a bump.
  D v(600);
  for (std::size_t k = 0; k < v.size(); ++k) {
    const double x = double(k) / 599;
    v[k] = std::pow(10.0, (x < 0.1 ? 60 * x / 0.1 : 60 - 40 * (x - 0.1) / 0.9) / 10) +
           2e4 * std::exp(-std::pow((x - 0.6) / 0.05, 2));
  }
  exports::ExportSettings s;
  s.eFormat = exports::Format::kVitalLfo;
  const std::string json = exports::Encode({v, 0, 1}, s);
  EXPECT_EQ(json.rfind("{\"name\":\"imgenv\",\"num_points\":", 0), 0u) << json;
  EXPECT_NE(json.find(",\"smooth\":false}\n"), std::string::npos);
  const D points = Array(json, "points"), powers = Array(json, "powers");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(json, m, std::regex("\"num_points\":([0-9]+)")));
  const std::size_t n = std::stoul(m[1]);
  ASSERT_EQ(points.size(), 2 * n);
  ASSERT_EQ(powers.size(), n);
  EXPECT_LE(n, 100u);
  EXPECT_LT(n, 30u) << "exponential segments follow the dB";
  EXPECT_EQ(points.front(), 0.0);
  EXPECT_EQ(points[2 * n - 2], 1.0);
  const double dPeak = *std::max_element(v.begin(), v.end());
  for (std::size_t k = 0; k < v.size(); ++k) {
    const double level = LevelAt(points, powers, double(k) / 599);
    const double db = 20 * std::log10(level / std::sqrt(v[k] / dPeak));
    ASSERT_LE(std::fabs(db), 0.5 + 1e-9) << k;
  }
}

TEST(VitalLfo, AtMostAHundredPoints) {
  D v(3000);
  unsigned state = 5;
  for (double& x : v) {
    state = state * 1103515245u + 12345u;
    x = 1 + double((state >> 8) & 0xFFFF);
  }
  exports::ExportSettings s;
  s.eFormat = exports::Format::kVitalLfo;
  s.eScale = exports::Scale::kLinear;
  const std::string json = exports::Encode({v, 0, 1}, s);
  // Noise needs every value: the 100 points (or a few less) of the least error.
  const std::size_t n = Array(json, "points").size() / 2;
  EXPECT_LE(n, 100u);
  EXPECT_GE(n, 90u);
  for (const double p : Array(json, "powers")) EXPECT_EQ(p, 0.0) << "linear values: straight";
  for (const double y : Array(json, "points")) {
    EXPECT_GE(y, 0.0);
    EXPECT_LE(y, 1.0);
  }
}
