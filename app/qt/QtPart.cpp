// The entry of imgenv's Qt part: the picture formats of Qt's image readers
// and, in a build with it, the window.
#include "picture/QtModule.h"

#if defined(IMGENV_WINDOW)
#include "window/Application.h"
#endif

namespace {

#if defined(IMGENV_WINDOW)
constexpr auto kRunWindow = &window::Run;
#else
constexpr int (*kRunWindow)(int, char**) = nullptr;
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) const pic::QtPart* imgenv_qt_part() {
  static const pic::QtPart part{&pic::DecodeWithQt, kRunWindow};
  return &part;
}
