// The picture's rows as the trace with options reads them.
#pragma once

#include "trace/Rows.h"

namespace curves {

using trace::BitmapRows;
using trace::CallerRows;
using trace::FileRows;
using trace::Rows;

}  // namespace curves
