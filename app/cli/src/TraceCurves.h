// imgenv trace with the curve finder: --curve N|COLOUR|all, and --auto,
// which traces curve 1 and says so when the picture has several curves
// about equally likely.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Curves.h"
#include "TracePicture.h"

namespace cli {

struct CurveChoice {
  int number = 0;                       // 1 ...; 0 with a colour or all
  std::optional<std::uint32_t> colour;  // the curve nearest to it
  bool bAll = false;
  bool bAuto = false;                   // --auto: curve 1, several announced
  curves::Branch branch = curves::Branch::kUpper;  // --branch: of a loop
};

// "N" (1 or more), "all" or a colour as --pen takes it. Throws UsageError.
CurveChoice ParseCurve(const std::string& text);

// The curves to trace, by index into found.curves; throws std::invalid_argument
// (the message names what was found) when the choice fits none.
std::vector<std::size_t> Chosen(const curves::Found& found, const CurveChoice& choice);

// Finds the curves of picture and traces the chosen one into output (or
// every one into output's name with -1, -2, ... before its extension), as
// TracePicture does, messages naming the picture as shown; the outcome's
// used lists the curves found.
TraceOutcome TraceCurves(const std::string& picture, const std::string& shown, const std::string& output,
                         const std::string& plot, const TraceSettings& s, const CurveChoice& choice);

// --branch: "upper" or "lower". Throws UsageError.
curves::Branch ParseBranch(const std::string& text);

// "NAME-k.EXT" for "NAME.EXT"; "-" stays.
std::string Numbered(const std::string& path, std::size_t k);

}  // namespace cli
