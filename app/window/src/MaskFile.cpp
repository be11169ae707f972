/*
 * Names and writes the PNG that keeps a painted mask: one bit a pixel, encoded whole in memory and
 * only then handed to the output file.
 */
#include "MaskFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "io/Output.h"
#include "picture/Error.h"

namespace window {

QString MaskBeside(const QString& envelope) {
  // completeBaseName cuts only the last suffix: "a.b.env" gives "a.b.mask.png".
  const QFileInfo file(envelope);
  return file.dir().filePath(file.completeBaseName() + ".mask.png");
}

void SaveMask(const trace::Mask& mask, const std::string& path) {
  QImage image(mask.Width(), mask.Height(), QImage::Format_MonoLSB);
  if (image.isNull()) throw imgenv::Error(imgenv::ErrorKind::kWrite, path, "not enough memory for the mask");
  image.setColorTable({qRgba(255, 255, 255, 0), qRgba(0, 0, 0, 255)});
  image.fill(0);
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x)
      if (mask.At(x, y)) image.setPixel(x, y, 1);
  // Encoding comes before io::Output is made, so an encoder failure throws before the file at path
  // is begun.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG"))
    throw imgenv::Error(imgenv::ErrorKind::kWrite, path, "the mask could not be encoded as PNG");
  io::Output file(path);
  file.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  file.Commit();
}

}  // namespace window
