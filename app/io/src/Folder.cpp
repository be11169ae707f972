/*
 * Creates a folder with its missing parents and, when that fails, looks for the part of the path
 * that is to blame.
 */
#include "io/Folder.h"

#include <filesystem>

#include "picture/Error.h"

namespace io {

namespace fs = std::filesystem;

void MakeFolder(const std::string& option, const std::string& folder) {
  std::error_code ec;
  // An existing folder returns false without an error, which is success too.
  if (fs::create_directories(folder, ec) || !ec) return;
  // Climbs towards the root, which is its own parent: for a/b/c with a file at a/b, the message
  // names a/b.
  for (fs::path p = fs::path(folder).lexically_normal(); !p.empty() && p != p.parent_path();
       p = p.parent_path()) {
    std::error_code ecType;
    if (fs::exists(p, ecType) && !fs::is_directory(p, ecType))
      throw imgenv::Error(imgenv::ErrorKind::kDamaged, option + " " + folder,
                          p.string() + " is in the way, not a folder");
  }
  throw imgenv::Error(imgenv::ErrorKind::kDamaged, option + " " + folder,
                      "cannot create the folder: " + ec.message(), ec.value());
}

}  // namespace io
