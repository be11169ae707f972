// A whole file read into memory in one go: the picture readers work on bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct FileBytes {
  std::unique_ptr<std::uint8_t[]> pData;  // not zeroed before the read fills it
  std::size_t nSize = 0;
};

// Throws PictureError naming the file and the system's reason.
FileBytes ReadFileBytes(const std::string& path);

}  // namespace platform
