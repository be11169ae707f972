// A picture's rows decoded on this thread while another thread takes the
// rows decoded before: the sheet stage's probe and keeper work beside the
// decoder instead of after it, each row taken in order, as one thread would.
#pragma once

#include <cstdint>
#include <functional>

namespace sheet {

// produce(row) writes the next of height rows of width pixels into row;
// consume(row) takes each, top first, on a second thread (here after each
// produce where the thread does not start), the row before still as it was
// where it was while it does. The first exception either throws ends both
// and is thrown again here.
void ReadAhead(int width, int height, const std::function<void(std::uint32_t*)>& produce,
               const std::function<void(const std::uint32_t*)>& consume);

}  // namespace sheet
