// The number a tick label says, as OCR reads it: digits with a decimal point
// or comma, any of the minus signs, "1e-3", and powers of ten ("10^3", the
// exponent raised as superscript digits, "2x10^3").
#pragma once

#include <optional>
#include <string_view>

namespace axes {

struct LabelNumber {
  double value = 0.0;
  bool bPower = false;  // written as a power of ten
};

// Nullopt for anything else: letters, two numbers, a separator without
// digits on both sides of it but a leading one (".5"), a leading zero
// before other digits ("05": a decimal separator OCR dropped), and both a
// point and a comma.
std::optional<LabelNumber> ParseLabelNumber(std::string_view utf8);

}  // namespace axes
