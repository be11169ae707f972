// Numbers as the command line prints them, always with a point whatever the
// user's locale.
#pragma once

#include <string>

namespace cli {

// The shortest text that reads back as the same double: "0.5", "1000000",
// "1e-300".
std::string Shortest(double d);

// 17 significant digits with a point, as dump prints every value
// ("1.0000000000000000", "1000000.0000000000", "1.2345678901234567e+20").
std::string Full(double d);

}  // namespace cli
