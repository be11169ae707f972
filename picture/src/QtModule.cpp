#include "picture/QtModule.h"

#include "PictureFormat.h"

#include <dlfcn.h>
#include <unistd.h>

#include <fcntl.h>

#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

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

Loaded Load() {
  std::string sError;
  void* pLibrary = OpenProgramPart("imgenv-qt.so", sError);
  if (!pLibrary) return {nullptr, sError};
  using Entry = const QtPart* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(pLibrary, "imgenv_qt_part"));
  if (!entry) return {nullptr, "imgenv-qt.so is not imgenv's Qt part"};
  return {entry(), {}};
}

const Loaded& Once() {
  static const Loaded loaded = Load();
  return loaded;
}

// A scan of the files for the Qt part on the main thread while other
// threads already read pictures: those that need the part wait for it.
struct Scan {
  std::mutex mutex;
  std::condition_variable done;
  bool bRunning = false;
  std::thread::id scanner;
};

Scan& TheScan() {
  static Scan scan;
  return scan;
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

const QtPart* LoadQtPart() {
  Scan& scan = TheScan();
  {
    std::unique_lock<std::mutex> lock(scan.mutex);
    scan.done.wait(lock, [&] { return !scan.bRunning || std::this_thread::get_id() == scan.scanner; });
  }
  return Once().pPart;
}

void BeginQtPartScan() {
  Scan& scan = TheScan();
  const std::lock_guard<std::mutex> lock(scan.mutex);
  scan.bRunning = true;
  scan.scanner = std::this_thread::get_id();
}

void LoadQtPartFor(const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    if (NeedsQt(path)) {
      LoadQtPart();
      break;
    }
  Scan& scan = TheScan();
  {
    const std::lock_guard<std::mutex> lock(scan.mutex);
    scan.bRunning = false;
  }
  scan.done.notify_all();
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

bool PeekWithQt(const std::uint8_t* pBytes, std::size_t nBytes, int* pWidth, int* pHeight) {
  const QtPart* pPart = LoadQtPart();
  return pPart && pPart->pPeek(pBytes, nBytes, pWidth, pHeight);
}

// The build tree keeps a part beside the program; an installed program finds
// it in its library folder (IMGENV_QT_PART_DIR, relative to the program's
// folder).
void* OpenProgramPart(const std::string& file, std::string& sError) {
  const std::string folder = ProgramFolder();
  for (const std::string& path : {folder + file, folder + IMGENV_QT_PART_DIR "/" + file}) {
    if (void* pLibrary = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return pLibrary;
    if (access(path.c_str(), F_OK) == 0) {
      sError = dlerror();
      return nullptr;
    }
  }
  sError = file + " is in neither " + folder + " nor " + folder + IMGENV_QT_PART_DIR;
  return nullptr;
}

}  // namespace pic
