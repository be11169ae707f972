// An axis of a chart calibrated: two reference points, each a value at a
// picture pixel coordinate (x counted from the left, y from the top, as a
// picture viewer shows them), and whether the axis is logarithmic.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

struct AxisCalibration {
  double dValue1 = 0.0, dPixel1 = 0.0;
  double dValue2 = 1.0, dPixel2 = 1.0;
  bool bLog = false;  // values spaced by their log10 (both values above 0)

  // The value at a pixel coordinate: linear between the two points and
  // beyond them, or linear in log10 of the value for a log axis.
  double ValueAt(double dPixel) const;

  // The calibration as the command line takes it: "V1@P1,V2@P2" with
  // ",log" for a log axis, every number the shortest text that reads back
  // as the same double.
  std::string Text() const;
};

// Reads "V1@P1,V2@P2[,log]". Nullopt with the reason in *pWhy when the text
// is not of that form, a number is not finite, the two pixels are the same,
// the two values are the same, or a log axis has a value not above 0.
std::optional<AxisCalibration> ParseAxisCalibration(std::string_view text, std::string* pWhy);

// What a chart's axes say: either axis may be uncalibrated. The units are
// as the axis titles give them ("s", "dB"), empty when not known.
struct Calibration {
  std::optional<AxisCalibration> x, y;
  std::string xUnit, yUnit;
};

}  // namespace core
