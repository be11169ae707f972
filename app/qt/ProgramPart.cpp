// The program's parts as the Qt part finds them: beside itself, where the
// program's own loader puts every part (the build folder, the installed
// library folder). The window reads a chart's axes through imgenv-ocr.so,
// loaded from here when Read Axes first needs it.
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "picture/QtModule.h"

namespace pic {
namespace {

// The folder of this library, with a trailing slash.
std::string PartFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&PartFolder), &info) == 0 || !info.dli_fname) return "./";
  const std::string path(info.dli_fname);
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

void* OpenProgramPart(const std::string& file, std::string& sError) {
  const std::string path = PartFolder() + file;
  if (void* pLibrary = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return pLibrary;
  sError = access(path.c_str(), F_OK) == 0 ? std::string(dlerror()) : file + " is not in " + PartFolder();
  return nullptr;
}

}  // namespace pic
