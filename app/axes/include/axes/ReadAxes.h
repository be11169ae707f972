// A chart's calibration read from its picture: the axes and their ticks
// found, the tick labels read by OCR (Tesseract), the unit from each axis's
// title, and each axis fitted to its ticks, linear or log. Time on the x
// axis is in seconds whatever unit the title gives. An axis that cannot be
// read with confidence is refused, never guessed.
#pragma once

#include <stdexcept>
#include <string>

#include "core/Calibration.h"
#include "picture/Picture.h"

namespace axes {

// Tesseract's English data is not installed (or not where TESSDATA_PREFIX
// points), or Tesseract itself cannot be loaded (what() says so).
class MissingData : public std::runtime_error {
public:
  MissingData();
  explicit MissingData(const std::string& what) : std::runtime_error(what) {}
};

// An axis whose labels cannot be read; the message names it and why.
class Unreadable : public std::runtime_error {
public:
  Unreadable(const std::string& axis, const std::string& why);
};

// Both axes of the chart, calibrated. Throws MissingData or Unreadable.
core::Calibration ReadAxes(const pic::TBitmap& bitmap);

}  // namespace axes
