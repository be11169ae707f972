#include "raster/FormatFloat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "raster/Locale.h"

namespace raster {
namespace {

// Enough digits for the exact decimal expansion of every double (at most 767
// significant digits), so that the digit after the last kept one decides a
// rounding of the exact value, not of an already rounded one.
constexpr int kExactDigits = 770;

struct Decimal {
  std::string digits;  // d1 .. dm, d1 != 0, no trailing zeros
  int iExp;            // the value is 0.d1..dm x 10^iExp
};

// |dValue| (finite, non-zero) rounded to iPrecision digits, halves away from zero.
Decimal RoundDecimal(double dValue, int iPrecision) {
  char buf[kExactDigits + 16];
  std::snprintf(buf, sizeof buf, "%.*e", kExactDigits, std::fabs(dValue));
  // buf is "d.ddd...e[+-]x": the digits around the point, then the exponent
  std::string all;
  const char* pExp = buf;
  for (; *pExp != 'e'; ++pExp)
    if (*pExp != '.') all += *pExp;
  const std::size_t n = static_cast<std::size_t>(iPrecision);
  Decimal r{all.substr(0, n), std::atoi(pExp + 1) + 1};
  if (all[n] >= '5') {
    // Up: trailing nines turn into zeros; nines only turn into 1 and a higher exponent.
    std::size_t k = n;
    while (k > 0 && r.digits[k - 1] == '9') r.digits[--k] = '0';
    if (k == 0) {
      r.digits.assign(1, '1');
      ++r.iExp;
    } else {
      ++r.digits[k - 1];
    }
  }
  r.digits.erase(r.digits.find_last_not_of('0') + 1);
  return r;
}

}  // namespace

std::string FormatGeneral(double dValue, int iPrecision, char cSeparator) {
  if (std::isnan(dValue)) return "NAN";
  if (std::isinf(dValue)) return dValue < 0 ? "-INF" : "INF";
  if (dValue == 0.0) return "0";
  iPrecision = std::clamp(iPrecision, 1, 18);
  const Decimal d = RoundDecimal(dValue, iPrecision);
  const int m = static_cast<int>(d.digits.size());
  const int e = d.iExp;
  std::string s = dValue < 0 ? "-" : "";
  if (e >= -3 && e <= iPrecision) {
    if (e <= 0) {
      s += '0';
      s += cSeparator;
      s.append(static_cast<std::size_t>(-e), '0');
      s += d.digits;
    } else {
      s += d.digits.substr(0, static_cast<std::size_t>(std::min(e, m)));
      s.append(static_cast<std::size_t>(std::max(e - m, 0)), '0');
      if (m > e) {
        s += cSeparator;
        s += d.digits.substr(static_cast<std::size_t>(e));
      }
    }
  } else {
    s += d.digits[0];
    if (m > 1) {
      s += cSeparator;
      s += d.digits.substr(1);
    }
    s += 'E';
    s += std::to_string(e - 1);
  }
  return s;
}

std::string FormatGeneral(double dValue, int iPrecision) {
  return FormatGeneral(dValue, iPrecision, DecimalSeparator());
}

}  // namespace raster
