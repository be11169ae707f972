// The Qt side of DecodeWithQt, in the Qt part or linked into a program:
// QtPicture's decode, its pixels top row first.
#include <new>

#include "platform/Picture.h"
#include "platform/QtModule.h"
#include "platform/QtPicture.h"

namespace platform {

QtDecoded DecodeWithQt(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName) {
  QtDecoded decoded;
  try {
    const QtPicture picture(pBytes, nBytes, sName);
    decoded.iWidth = picture.Width();
    decoded.iHeight = picture.Height();
    const auto nWidth = static_cast<std::size_t>(decoded.iWidth);
    try {
      decoded.pixels.resize(nWidth * static_cast<std::size_t>(decoded.iHeight));
    } catch (const std::bad_alloc&) {
      throw PictureError(sName + ": not enough memory for " + std::to_string(decoded.iWidth) +
                         "x" + std::to_string(decoded.iHeight) + " pixels");
    }
    for (int y = 0; y < decoded.iHeight; ++y)
      picture.ExpandRow(y, decoded.pixels.data() + static_cast<std::size_t>(y) * nWidth);
  } catch (const PictureError& e) {
    decoded = {};
    decoded.sError = e.what();
  }
  return decoded;
}

// Qt is in the program already, its main thread taken before main (QtPicture).
void LoadQtPartFor(const std::vector<std::string>&) {}

}  // namespace platform
