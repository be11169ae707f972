// The user's number conventions, as the C library reads them from the
// environment (LC_ALL, then LC_NUMERIC, then LANG).
#pragma once

namespace raster {

// The decimal separator of the user's locale; '.' when the locale is unknown
// or its separator is not a single byte.
char DecimalSeparator();

}  // namespace raster
