// Colours: names, L*a*b* and the CIE76 distance.
#include "core/Colour.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace colour {

namespace {

struct Named {
  std::string_view name;
  std::uint32_t rgb;  // 0xRRGGBB as written
};

// The CSS colour names that people use for pens and paper.
constexpr std::array<Named, 27> kNames{{
    {"black", 0x000000},     {"white", 0xFFFFFF},     {"red", 0xFF0000},
    {"green", 0x008000},     {"lime", 0x00FF00},      {"blue", 0x0000FF},
    {"yellow", 0xFFFF00},    {"cyan", 0x00FFFF},      {"magenta", 0xFF00FF},
    {"orange", 0xFFA500},    {"purple", 0x800080},    {"brown", 0xA52A2A},
    {"pink", 0xFFC0CB},      {"navy", 0x000080},      {"teal", 0x008080},
    {"olive", 0x808000},     {"maroon", 0x800000},    {"gray", 0x808080},
    {"grey", 0x808080},      {"silver", 0xC0C0C0},    {"lightgray", 0xD3D3D3},
    {"lightgrey", 0xD3D3D3}, {"darkgray", 0xA9A9A9},  {"darkgrey", 0xA9A9A9},
    {"darkblue", 0x00008B},  {"darkgreen", 0x006400}, {"darkred", 0x8B0000},
}};

// Swaps the red and blue bytes and leaves green in place: orange, 0xFFA500, becomes 0x00A5FF. The
// functions below take colours in this swapped order, so a table entry has to pass through here
// before it is returned or measured.
constexpr std::uint32_t FromRgb(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes the sRGB gamma: channels up to 10 (10 / 255 is about 0.0392) take the straight part, 11
// and above the power.
double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Linear() of every channel value, worked out once: the same doubles.
const std::array<double, 256>& LinearTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = Linear(c);
    return t;
  }();
  return table;
}

// The relative luminance Y of a 0x00BBGGRR colour, white 1.
double Y(std::uint32_t colour, const std::array<double, 256>& linear) {
  return 0.2126729 * linear[colour & 0xFF] + 0.7151522 * linear[(colour >> 8) & 0xFF] +
         0.0721750 * linear[(colour >> 16) & 0xFF];
}

// The cube root of the L*a*b* formulas, with a straight part near zero that meets it at 6/29. F(0)
// = 4/29 makes black's lightness 116 * 4/29 - 16 = 0.
double F(double t) {
  constexpr double kDelta = 6.0 / 29.0;
  return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}

}  // namespace

// The # form needs exactly six digits, of either case: "#1f77b4" gathers 0x1F77B4 and returns
// 0xB4771F. A shorter one such as "#fff" falls through to the names and gives none.
std::optional<std::uint32_t> Parse(const std::string& text) {
  if (text.size() == 7 && text[0] == '#') {
    std::uint32_t rgb = 0;
    for (std::size_t i = 1; i < 7; ++i) {
      const int d = HexDigit(text[i]);
      if (d < 0) return std::nullopt;
      rgb = rgb << 4 | static_cast<std::uint32_t>(d);
    }
    return FromRgb(rgb);
  }
  std::string lower(text);
  // tolower is undefined for most negative values, so each char goes in as an unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const Named& n : kNames)
    if (n.name == lower) return FromRgb(n.rgb);
  return std::nullopt;
}

// Red comes from the low byte, so 0xB4771F gives "#1f77b4", which Parse reads back; the top byte
// is ignored. Seven characters and the closing null fill the buffer exactly.
std::string Format(std::uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF,
                (colour >> 16) & 0xFF);
  return text;
}

Lab ToLab(std::uint32_t colour) {
  const std::array<double, 256>& linear = LinearTable();
  const double r = linear[colour & 0xFF], g = linear[(colour >> 8) & 0xFF],
               b = linear[(colour >> 16) & 0xFF];
  // sRGB to XYZ, each divided by the D65 white's.
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = Y(colour, linear);
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  const double fx = F(x), fy = F(y), fz = F(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// The same formula as the L of ToLab, without working out x and z.
double Lightness(std::uint32_t colour) { return 116.0 * F(Y(colour, LinearTable())) - 16.0; }

double DeltaE76(const Lab& x, const Lab& y) {
  return std::hypot(x.L - y.L, x.a - y.a, x.b - y.b);
}

std::string NearestName(std::uint32_t colour) {
  const Lab lab = ToLab(colour);
  const Named* best = &kNames[0];
  double dBest = DeltaE76(lab, ToLab(FromRgb(best->rgb)));
  // Only a strictly smaller distance replaces the best, so of two names with one colour the
  // earlier in the table wins: 0x808080 gives gray, not grey.
  for (const Named& n : kNames)
    if (const double d = DeltaE76(lab, ToLab(FromRgb(n.rgb))); d < dBest) dBest = d, best = &n;
  return std::string(best->name);
}

}  // namespace colour
