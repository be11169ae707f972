// Output folders, made when missing.
#pragma once

#include <string>

namespace io {

// Creates folder and its parents unless they exist. Throws imgenv::Error naming
// option, the folder and, when something other than a folder is in the way,
// that.
void MakeFolder(const std::string& option, const std::string& folder);

}  // namespace io
