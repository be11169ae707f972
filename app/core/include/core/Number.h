// Strict reading of numbers typed by the user.
#pragma once

#include <optional>
#include <string_view>

// The whole text as a number: blanks before and after, an optional sign,
// digits with at most one cSeparator (at least one digit), an optional
// exponent (E or e, optional sign, digits). Nothing else is accepted; no
// "inf", "nan" or hexadecimal. A number too large for a double gives an
// infinity of its sign.
std::optional<double> ParseNumber(std::string_view text, char cSeparator);
