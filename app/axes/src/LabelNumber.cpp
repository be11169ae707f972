/*
 * Turns a tick label's UTF-8 text into a number, or into nothing if some part does not fit.
 * Normalise rewrites the text in ASCII, then ParseLabelNumber takes the power-of-ten form if there
 * is a '^' and a decimal with an optional exponent otherwise. Decimal reads each piece and moves
 * the position it is given past it, which lets the caller check that the whole text was used up.
 */
#include "LabelNumber.h"

#include <cctype>
#include <cmath>
#include <string>

#include "core/Number.h"

namespace axes {

namespace {

// The label's text in ASCII: every dash for a minus, superscript digits and
// minus after a '^', times signs as 'x', no spaces. False for a character
// no number is written with.
bool Normalise(std::string_view in, std::string& out) {
  static const struct {
    const char* utf8;
    const char* ascii;
    bool bSuper;
  } kMap[] = {
      {"\u2212", "-", false}, {"\u2013", "-", false}, {"\u2014", "-", false}, {"\u2010", "-", false},
      {"\u2011", "-", false}, {"\u00d7", "x", false}, {"\u00b7", "x", false}, {"\u207b", "-", true},
      {"\u2070", "0", true},  {"\u00b9", "1", true},  {"\u00b2", "2", true},  {"\u00b3", "3", true},
      {"\u2074", "4", true},  {"\u2075", "5", true},  {"\u2076", "6", true},  {"\u2077", "7", true},
      {"\u2078", "8", true},  {"\u2079", "9", true},
  };
  bool bInSuper = false;
  for (std::size_t i = 0; i < in.size();) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      bInSuper = false;
      if (!std::isspace(c)) out += c == 'X' ? 'x' : static_cast<char>(c);
      ++i;
      continue;
    }
    bool bFound = false;
    for (const auto& m : kMap) {
      const std::string_view key(m.utf8);
      if (in.substr(i, key.size()) != key) continue;
      // One '^' opens a whole run of superscripts: "10⁻³" becomes "10^-3", where a '^' for each
      // would give "10^-^3". An ASCII character, even a space, ends the run.
      if (m.bSuper && !bInSuper) out += '^';
      bInSuper = m.bSuper;
      out += m.ascii;
      i += key.size();
      bFound = true;
      break;
    }
    if (!bFound) return false;
  }
  return true;
}

// Reads [-]digits[sep digits] or [-]sep digits at text[at]; the separator is
// '.' or ','.
std::optional<double> Decimal(const std::string& text, std::size_t& at, bool bInteger) {
  std::string number;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) number += text[at++];
  const std::size_t start = at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) number += text[at++];
  const std::size_t nWhole = at - start;
  // A lone zero before the separator passes, as in "0.5", but "05" is refused.
  if (nWhole > 1 && text[start] == '0') return std::nullopt;
  if (!bInteger && at < text.size() && (text[at] == '.' || text[at] == ',')) {
    // Either separator is written as '.', the one ParseNumber is told to expect, so "2,5" is
    // parsed as "2.5".
    number += '.';
    const std::size_t frac = ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) number += text[at++];
    // A separator needs digits after it: "5." is refused, while ".5" is accepted.
    if (at == frac) return std::nullopt;
  } else if (nWhole == 0) {
    return std::nullopt;
  }
  return ParseNumber(number, '.');
}

}  // namespace

std::optional<LabelNumber> ParseLabelNumber(std::string_view utf8) {
  std::string text;
  if (!Normalise(utf8, text) || text.empty()) return std::nullopt;
  if (text.find('.') != std::string::npos && text.find(',') != std::string::npos) return std::nullopt;
  std::size_t at = 0;
  LabelNumber n;
  // "10^E" or "Mx10^E".
  const std::size_t caret = text.find('^');
  if (caret != std::string::npos) {
    // The "10" takes the two characters before the caret. In "2x10^3" the caret is at 4 and base
    // is 2, so the 'x' is at 1, the mantissa is "2" and the value 2000. A base of 0 means no
    // mantissa, which then counts as 1.
    const std::size_t base = caret >= 2 ? caret - 2 : std::string::npos;
    if (base == std::string::npos || text.compare(base, 2, "10") != 0) return std::nullopt;
    double mantissa = 1.0;
    if (base > 0) {
      if (text[base - 1] != 'x') return std::nullopt;
      const std::string head = text.substr(0, base - 1);
      std::size_t h = 0;
      const auto m = Decimal(head, h, false);
      if (!m || h != head.size()) return std::nullopt;
      mantissa = *m;
    }
    at = caret + 1;
    // As an integer the exponent stops at a separator, so "10^2.5" leaves text over and is
    // refused.
    const auto e = Decimal(text, at, true);
    if (!e || at != text.size()) return std::nullopt;
    n.value = mantissa * std::pow(10.0, *e);
    n.bPower = true;
    // An exponent too large for a double, as in "10^400", gives infinity and is refused here.
    return std::isfinite(n.value) ? std::optional(n) : std::nullopt;
  }
  const auto m = Decimal(text, at, false);
  if (!m) return std::nullopt;
  n.value = *m;
  // Decimal stops at the 'e', so "5e3" is read as 5 and then scaled to 5000; an 'e' without digits
  // after it refuses the label.
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    const auto e = Decimal(text, at, true);
    if (!e) return std::nullopt;
    n.value *= std::pow(10.0, *e);
    n.bPower = true;
  }
  if (at != text.size() || !std::isfinite(n.value)) return std::nullopt;
  return n;
}

}  // namespace axes
