// Work on the rows of a picture (or of its raster) in bands at once, each
// band on a thread of its own, where the traces running leave cores idle.
#pragma once

#include <cstdint>
#include <functional>

namespace curves {

// The threads work on a picture of nPixels may take (trace::RunningTrace).
int BandThreads(std::uint64_t nPixels);

// work(y0, y1) for rows y0 .. y1 - 1 of n, in at most nThreads bands of
// whole multiples of unit rows (the last band takes what is left), all
// done on return, the first exception any band threw thrown again then. A
// band whose thread does not start is done on this thread.
void InBands(int n, int unit, int nThreads, const std::function<void(int, int)>& work);

}  // namespace curves
