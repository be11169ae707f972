// Reading numbers: strict in the user's decimal separator, or else the
// longest leading number written with a point.
#include <cctype>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "core/Envelope.h"
#include "core/Number.h"
#include "raster/Locale.h"

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the number at the start of s (0 when there is none), its
// decimal separator being cSeparator.
std::size_t NumberLength(std::string_view s, char cSeparator) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == cSeparator) {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t start = j;
    while (j < s.size() && IsDigit(s[j])) ++j;
    if (j > start) i = j;  // an exponent without digits is not part of the number
  }
  return i;
}

// A checked number as a double, rounded once, whatever the process locale.
double Convert(std::string_view number, char cSeparator) {
  std::string text(number);
  for (char& c : text)
    if (c == cSeparator) c = '.';
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return strtod_l(text.c_str(), nullptr, cLocale);
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text, char cSeparator) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  const std::string_view core = text.substr(begin, end - begin);
  if (core.empty() || NumberLength(core, cSeparator) != core.size()) return std::nullopt;
  return Convert(core, cSeparator);
}

double TextToDouble(const std::string& text) {
  if (const auto d = ParseNumber(text, raster::DecimalSeparator())) return *d;
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  const std::string_view rest = std::string_view(text).substr(begin);
  const std::size_t n = NumberLength(rest, '.');
  return n == 0 ? 0.0 : Convert(rest.substr(0, n), '.');
}
