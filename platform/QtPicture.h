// Pictures in the formats other than Windows bitmaps (PNG, JPEG, GIF, TIFF,
// WebP and whatever else Qt has image plugins for), read by QImageReader.
// Needs QtGui only: no application object and no window system (the format
// plugins are found through Qt's default plugin path). Pictures may be read on
// several threads at once; Qt's warnings go to the reading thread's picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <QImage>

namespace platform {

class QtPicture {
public:
  // Decodes the whole picture, turned upright where the file says so (EXIF
  // orientation); a picture with transparency is composited over white.
  // Throws PictureError naming the file and Qt's reason, also when Qt warns
  // while reading (libjpeg's "Premature end of JPEG file", for instance), or
  // libpng's reason for a damaged PNG.
  // sName names the file in messages; its suffix hints the format.
  QtPicture(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName);

  int Width() const { return m_image.width(); }
  int Height() const { return m_image.height(); }

  // Row y (0 is the top row) into Width() pixels 0x00BBGGRR.
  void ExpandRow(int y, std::uint32_t* pOut) const;

private:
  QImage m_image;  // Format_RGBX8888 or Format_RGBA8888 with every alpha 255
};

}  // namespace platform
