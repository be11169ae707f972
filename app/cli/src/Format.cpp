#include "Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <locale.h>

namespace cli {

std::string Shortest(double d) {
  // Plain digits where they stay short, the exponent form elsewhere.
  const double a = std::fabs(d);
  const bool bFixed = a == 0.0 || (a >= 1e-5 && a < 1e15);
  char buf[48];
  const auto r = bFixed ? std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed)
                        : std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  return std::string(buf, r.ptr);
}

std::string Full(double d) {
  // snprintf follows the thread's locale: switch this thread to "C" for the
  // call, so that the separator is a point even where the user's is a comma.
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  const locale_t previous = uselocale(cLocale);
  char buf[40];
  const int n = std::snprintf(buf, sizeof buf, "%#.17g", d);
  uselocale(previous);
  return std::string(buf, static_cast<std::size_t>(n));
}

}  // namespace cli
