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
  if (!decoded.sError.empty())
    throw imgenv::Error(imgenv::ErrorKind::kDamaged, file.Path(), decoded.sError);
  return DecodedRows(decoded.iWidth, decoded.iHeight, std::move(decoded.pixels));
}

}  // namespace pic
