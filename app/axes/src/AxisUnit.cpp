#include "AxisUnit.h"

#include <cctype>

namespace axes {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The unit's part of the title: in the last brackets, after the last " / ",
// or after a last " in ".
std::string_view UnitPart(std::string_view t) {
  for (auto [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}}) {
    const std::size_t end = t.rfind(close);
    const std::size_t start = end == std::string_view::npos ? end : t.rfind(open, end);
    if (start != std::string_view::npos) return Trim(t.substr(start + 1, end - start - 1));
  }
  if (const std::size_t slash = t.rfind('/'); slash != std::string_view::npos) return Trim(t.substr(slash + 1));
  if (const std::size_t in = t.rfind(" in "); in != std::string_view::npos) return Trim(t.substr(in + 4));
  return {};
}

double ToSeconds(std::string_view unit) {
  static const struct {
    std::string_view name;
    double factor;
  } kTime[] = {{"s", 1.0},     {"sec", 1.0},     {"ms", 1e-3}, {"\u00b5s", 1e-6}, {"\u03bcs", 1e-6},
               {"us", 1e-6},   {"ns", 1e-9},     {"min", 60.0}, {"h", 3600.0}};
  for (const auto& t : kTime)
    if (unit == t.name) return t.factor;
  return 0.0;
}

}  // namespace

AxisUnit ParseAxisUnit(std::string_view title) {
  const std::string_view unit = UnitPart(Trim(title));
  // A unit is a word: "time (ms)" but not "level (relative to the peak)".
  for (char c : unit)
    if (std::isspace(static_cast<unsigned char>(c))) return {};
  return {std::string(unit), ToSeconds(unit)};
}

}  // namespace axes
