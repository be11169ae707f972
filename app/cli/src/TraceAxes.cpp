/*
 * Supplies --axes auto with a calibration per picture: RunJob calls ReadAxesOf before the trace
 * and gives up on a non-empty message, and AxesOptions then words the calibration for -v.
 */
#include "TraceAxes.h"

#include <new>

#include "axes/ReadAxes.h"
#include "picture/Error.h"
#include "picture/Picture.h"

#include "Options.h"

namespace cli {

bool ParseAxes(const std::string& text) {
  if (text != "auto") throw UsageError("--axes " + text + ": give auto (the axes read from the picture)");
  return true;
}

std::string ReadAxesOf(const std::string& picture, const std::string& shown, core::Calibration& calibration) {
  try {
    pic::TBitmap bitmap;
    bitmap.LoadFromFile(picture);
    // Written before the log check below, so after a failure calibration may already be changed;
    // only an empty return makes it usable.
    calibration = axes::ReadAxes(bitmap);
  } catch (const imgenv::Error& e) {
    return e.Message(picture, shown);
  } catch (const std::bad_alloc&) {
    return shown + ": not enough memory";
  } catch (const axes::MissingData& e) {
    return e.what();
  } catch (const axes::Unreadable& e) {
    return shown + ": " + e.what();
  }
  // An envelope's columns step evenly: its time cannot follow a log axis.
  if (calibration.x->bLog) return shown + ": --axes auto: the x axis is logarithmic; an envelope's time steps evenly";
  return {};
}

// Both axes must be set, as after a successful ReadAxesOf.
std::string AxesOptions(const core::Calibration& calibration) {
  return "--x-axis " + calibration.x->Text() + " --y-axis " + calibration.y->Text();
}

}  // namespace cli
