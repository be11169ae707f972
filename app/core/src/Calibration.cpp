/*
 * Turns the text of two reference points into an axis and reads values off it at any pixel.
 * ParseAxisCalibration splits and checks the text; the rules it enforces (finite numbers, distinct
 * pixels, distinct values, values above 0 on a log axis) are what ValueAt relies on, since it
 * checks nothing itself. Text writes an axis back in the form the parser reads.
 */
#include "core/Calibration.h"

#include <charconv>
#include <cmath>

#include "core/Number.h"

namespace core {

namespace {

std::string Shortest(double d) {
  char text[32];
  // The shortest form that reads back as the same double takes at most 24 characters, so the
  // buffer suffices and ec needs no test.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, d);
  return std::string(text, end);
}

// "V@P" as its two numbers.
bool ParsePoint(std::string_view text, double& dValue, double& dPixel) {
  const size_t at = text.find('@');
  if (at == std::string_view::npos) return false;
  const auto value = ParseNumber(text.substr(0, at), '.');
  const auto pixel = ParseNumber(text.substr(at + 1), '.');
  if (!value || !pixel) return false;
  dValue = *value;
  dPixel = *pixel;
  return true;
}

}  // namespace

double AxisCalibration::ValueAt(double dPixel) const {
  // The reference points give their values exactly, whatever the rounding
  // between them.
  if (dPixel == dPixel1) return dValue1;
  if (dPixel == dPixel2) return dValue2;
  const double dAt = (dPixel - dPixel1) / (dPixel2 - dPixel1);
  if (!bLog) return std::lerp(dValue1, dValue2, dAt);
  // A log axis interpolates the exponents: with 1@100,100@0,log pixel 50 gives dAt 0.5, exponent 1
  // and value 10.
  return std::pow(10.0, std::lerp(std::log10(dValue1), std::log10(dValue2), dAt));
}

std::string AxisCalibration::Text() const {
  return Shortest(dValue1) + "@" + Shortest(dPixel1) + "," + Shortest(dValue2) + "@" + Shortest(dPixel2) +
         (bLog ? ",log" : "");
}

std::optional<AxisCalibration> ParseAxisCalibration(std::string_view text, std::string* pWhy) {
  auto fail = [&](const char* why) {
    if (pWhy) *pWhy = why;
    return std::nullopt;
  };
  AxisCalibration axis;
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return fail("two points V1@P1,V2@P2 are needed");
  std::string_view rest = text.substr(comma + 1);
  const size_t comma2 = rest.find(',');
  if (comma2 != std::string_view::npos) {
    if (rest.substr(comma2 + 1) != "log") return fail("only \",log\" may follow the two points");
    axis.bLog = true;
    rest = rest.substr(0, comma2);
  }
  if (!ParsePoint(text.substr(0, comma), axis.dValue1, axis.dPixel1) ||
      !ParsePoint(rest, axis.dValue2, axis.dPixel2))
    return fail("each point is VALUE@PIXEL, two numbers");
  // ParseNumber gives an infinity, not a failure, for a number such as 1e999, and the checks below
  // could let it through.
  if (!std::isfinite(axis.dValue1) || !std::isfinite(axis.dValue2) || !std::isfinite(axis.dPixel1) ||
      !std::isfinite(axis.dPixel2))
    return fail("a number is too large");
  if (axis.dPixel1 == axis.dPixel2) return fail("the two points are at the same pixel");
  if (axis.dValue1 == axis.dValue2) return fail("the two points have the same value");
  if (axis.bLog && (axis.dValue1 <= 0.0 || axis.dValue2 <= 0.0))
    return fail("a log axis needs values above 0");
  return axis;
}

}  // namespace core
