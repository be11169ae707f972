// The entry of imgenv's Qt part: the picture formats of Qt's image readers
// and, in a build with it, the window.
#include <new>

#include "platform/Picture.h"
#include "platform/QtModule.h"
#include "platform/QtPicture.h"

#if defined(IMGENV_WINDOW)
#include "app/window/Application.h"
#endif

namespace {

platform::QtDecoded Decode(const std::uint8_t* pBytes, std::size_t nBytes,
                           const std::string& sName) {
  platform::QtDecoded decoded;
  try {
    const platform::QtPicture picture(pBytes, nBytes, sName);
    decoded.iWidth = picture.Width();
    decoded.iHeight = picture.Height();
    try {
      decoded.pixels.resize(static_cast<std::size_t>(decoded.iWidth) *
                            static_cast<std::size_t>(decoded.iHeight));
    } catch (const std::bad_alloc&) {
      throw platform::PictureError(sName + ": not enough memory for " +
                                   std::to_string(decoded.iWidth) + "x" +
                                   std::to_string(decoded.iHeight) + " pixels");
    }
    const auto nWidth = static_cast<std::size_t>(decoded.iWidth);
    for (int y = 0; y < decoded.iHeight; ++y)
      picture.ExpandRow(y, decoded.pixels.data() + static_cast<std::size_t>(y) * nWidth);
  } catch (const platform::PictureError& e) {
    decoded = {};
    decoded.sError = e.what();
  }
  return decoded;
}

#if defined(IMGENV_WINDOW)
constexpr auto kRunWindow = &window::Run;
#else
constexpr int (*kRunWindow)(int, char**) = nullptr;
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) const platform::QtPart* imgenv_qt_part() {
  static const platform::QtPart part{&Decode, kRunWindow};
  return &part;
}
