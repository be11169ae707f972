// Internal to the exports: the error of values that cannot be written in the
// form asked; the caller names the file.
#pragma once

#include <string>
#include <utility>

#include "picture/Error.h"

namespace exports {

inline imgenv::Error ValueError(std::string reason) {
  return imgenv::Error(imgenv::ErrorKind::kValue, "", std::move(reason));
}

}  // namespace exports
