#include "picture/QtModule.h"

#include "PictureFormat.h"

#include <dlfcn.h>
#include <unistd.h>

#include <fcntl.h>

#include <climits>

namespace pic {
namespace {

// The folder of the running program, with a trailing slash.
std::string ProgramFolder() {
  char szPath[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", szPath, sizeof szPath - 1);
  if (n <= 0) return "./";
  const std::string path(szPath, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

struct Loaded {
  const QtPart* pPart = nullptr;
  std::string sError;
};

// The build tree keeps the library beside the program; an installed program
// finds it in its library folder (IMGENV_QT_PART_DIR, relative to the
// program's folder).
Loaded Load() {
  const std::string folder = ProgramFolder();
  std::string sErrors;
  for (const std::string& path :
       {folder + "imgenv-qt.so", folder + IMGENV_QT_PART_DIR "/imgenv-qt.so"}) {
    void* pLibrary = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!pLibrary) {
      if (access(path.c_str(), F_OK) == 0) return {nullptr, dlerror()};
      continue;
    }
    using Entry = const QtPart* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(pLibrary, "imgenv_qt_part"));
    if (!entry) return {nullptr, path + " is not imgenv's Qt part"};
    return {entry(), {}};
  }
  return {nullptr, "imgenv-qt.so is in neither " + folder + " nor " + folder +
                       IMGENV_QT_PART_DIR};
}

const Loaded& Once() {
  static const Loaded loaded = Load();
  return loaded;
}

// Bitmaps, PNG and JPEG are read without Qt, told by their first bytes. A
// file that cannot be opened needs no decoder.
bool NeedsQt(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  std::uint8_t head[kSignatureBytes] = {};
  const ssize_t n = read(fd, head, sizeof head);
  close(fd);
  return FormatOf(head, n > 0 ? static_cast<std::size_t>(n) : 0) == PictureFormat::kOther;
}

}  // namespace

const QtPart* LoadQtPart() { return Once().pPart; }

void LoadQtPartFor(const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    if (NeedsQt(path)) {
      LoadQtPart();
      return;
    }
}

const std::string& QtPartError() { return Once().sError; }

namespace {

QtDecoded Unloaded() {
  QtDecoded failed;
  failed.sError = "this format is read by imgenv's Qt part, which cannot be loaded (" +
                  QtPartError() + ")";
  return failed;
}

}  // namespace

QtDecoded DecodeWithQt(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName) {
  const QtPart* pPart = LoadQtPart();
  return pPart ? pPart->pDecode(pBytes, nBytes, sName) : Unloaded();
}

}  // namespace pic
