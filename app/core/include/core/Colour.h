// Colours as users name them and as the eye compares them: #rrggbb and names,
// CIE L*a*b* (D65 white) and the CIE76 distance, the Euclidean distance in
// L*a*b*: 0 for equal colours, about 2.3 for a just noticeable difference,
// 100 from black to white.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace colour {

struct Lab {
  double L = 0.0;
  double a = 0.0;
  double b = 0.0;
};

// The colour of "#rrggbb" (either case) or of a CSS colour name ("navy",
// "lightgrey"), as 0x00BBGGRR; none when the text is neither.
std::optional<std::uint32_t> Parse(const std::string& text);

// "#rrggbb".
std::string Format(std::uint32_t colour);

// The L*a*b* of a 0x00BBGGRR sRGB colour.
Lab ToLab(std::uint32_t colour);

// ToLab(colour).L alone, the same double.
double Lightness(std::uint32_t colour);

// Never less than the distance along any one axis (|x.L - y.L| and so on).
double DeltaE76(const Lab& x, const Lab& y);

// The name of the colour above nearest to colour (CIE76), e.g. "navy".
std::string NearestName(std::uint32_t colour);

}  // namespace colour
