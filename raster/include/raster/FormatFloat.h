// The general number format of value labels: the shorter of plain and
// scientific notation for a given number of significant digits.
#pragma once

#include <string>

namespace raster {

// dValue rounded to iPrecision significant digits (1 to 18; others are
// clamped), halves away from zero, trailing zeros dropped. Plain notation
// while the decimal exponent E of 0.d1d2... x 10^E lies in -3 .. iPrecision,
// else "d1.d2...E<E-1>": 1234.5 -> "1234.5", 0.00001 -> "1E-5",
// 123456789 at 8 digits -> "1.2345679E8". Zero is "0"; infinities and NaN
// are "INF", "-INF" and "NAN". cSeparator is the decimal separator.
std::string FormatGeneral(double dValue, int iPrecision, char cSeparator);

// The same with the decimal separator of the user's locale.
std::string FormatGeneral(double dValue, int iPrecision);

}  // namespace raster
