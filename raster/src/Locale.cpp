#include "raster/Locale.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace raster {

char DecimalSeparator() {
  // A locale object of our own: the process-wide locale stays "C", so that the
  // library's own conversions never depend on the user's settings.
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  const char sep = (radix && std::strlen(radix) == 1) ? radix[0] : '.';
  freelocale(loc);
  return sep;
}

}  // namespace raster
