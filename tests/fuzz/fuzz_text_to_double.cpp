// TextToDouble of arbitrary text, in a point and in a comma locale: never a
// crash and never a NaN. And the round trip: the first eight bytes as a
// double, printed with "%.17g" (with a point, and in the comma locale also
// with a comma), read back bit for bit.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "core/Envelope.h"
#include "raster/Locale.h"

namespace {

// The decimal separator is the environment's: LC_ALL decides over the others.
void UseLocale(const char* locale) { ::setenv("LC_ALL", locale, 1); }

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void CheckRoundTrip(double d, bool bComma) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", d);  // the process locale is "C": a point
  FUZZ_CHECK(SameBits(TextToDouble(text), d));
  if (bComma) {
    for (char* p = text; *p; ++p)
      if (*p == '.') *p = ',';
    FUZZ_CHECK(SameBits(TextToDouble(text), d));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without the comma locale installed, half of the target would test nothing.
  static const bool bCommaLocale = (UseLocale("de_DE.UTF-8"), raster::DecimalSeparator() == ',');
  FUZZ_CHECK(bCommaLocale);
  const std::string text(reinterpret_cast<const char*>(data), size);
  double d = 0.0;
  const bool bRoundTrip = size >= sizeof d && (std::memcpy(&d, data, sizeof d), std::isfinite(d));
  for (const bool bComma : {false, true}) {
    UseLocale(bComma ? "de_DE.UTF-8" : "en_US.UTF-8");
    FUZZ_CHECK(!std::isnan(TextToDouble(text)));
    if (bRoundTrip) CheckRoundTrip(d, bComma);
  }
  return 0;
}
