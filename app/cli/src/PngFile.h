// A raster saved as an 8-bit RGB PNG picture through libpng, written
// through an Output.
#pragma once

#include "io/Output.h"
#include "raster/Canvas.h"

namespace cli {

// Writes raster (at least one pixel) into file. Throws imgenv::Error naming the
// file's target and the reason: the system's for a failed write, libpng's
// for anything it refuses.
void WritePng(const raster::TCanvas& raster, const io::Output& file);

}  // namespace cli
