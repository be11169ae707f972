// Advice to the file system about files the library writes.
#pragma once

#include <cstdint>
#include <cstdio>

namespace blk {

// Reserves room for nBytes in a file just opened for writing, without changing
// its size: the file system then places a large file in one go instead of
// page by page. Only advice; nothing fails when the system cannot do it.
void ReserveFileSpace(std::FILE* f, std::uint64_t nBytes);

}  // namespace blk
