// A check of GIF data before Qt's reader sees it: that reader decodes a GIF
// whose first picture is cut short without a word, filling in what is
// missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pic {

// Walks the blocks up to the end of the first picture's data. Throws
// imgenv::Error naming sName when the file ends before it. Blocks it does not
// know are left to Qt's reader to judge.
void CheckGif(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName);

}  // namespace pic
