// The formats left to Qt: the whole file in memory, decoded whole.
#include "PictureSource.h"
#include "picture/QtModule.h"

namespace pic {

std::unique_ptr<PictureSource> OpenWithQt(const PictureFile& file) {
  QtDecoded decoded;
  {
    const std::vector<std::uint8_t> bytes = file.ReadAll();
    decoded = DecodeWithQt(bytes.data(), bytes.size(), file.Path());
  }
  if (!decoded.sError.empty()) throw PictureError(decoded.sError);
  return DecodedRows(decoded.iWidth, decoded.iHeight, std::move(decoded.pixels));
}

PictureSize SizeWithQt(const PictureFile& file) {
  const std::vector<std::uint8_t> bytes = file.ReadAll();
  const QtDecoded size = ReadSizeWithQt(bytes.data(), bytes.size(), file.Path());
  if (!size.sError.empty()) throw PictureError(size.sError);
  return {size.iWidth, size.iHeight};
}

}  // namespace pic
