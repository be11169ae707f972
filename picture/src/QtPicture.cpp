// The Qt side of the picture formats left to Qt's image readers: DecodeWithQt
// of picture/QtModule.h, in the Qt part or linked into
// the tests.
#include "picture/QtModule.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <new>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QThread>
#include <QtGlobal>
#include <tiffio.h>

#include "GifCheck.h"
#include "picture/Picture.h"
#include "PngCheck.h"

namespace pic {
namespace {

// Without an application object Qt takes the first thread that uses it for the
// main thread, and the image format plugins it loads are handed to that thread.
// Were that a worker of a batch, the plugins would outlive their thread, and
// destroying them at exit corrupts the heap. Touching Qt before main makes the
// real main thread Qt's.
const bool s_bMainThreadIsQts = (QThread::currentThread(), true);

// Collects Qt's warnings while it reads a picture: the plugins report corrupt
// data (a cut-short JPEG, for one) only as a warning beside a usable image.
class WarningCatcher {
public:
  // The handler is installed once for the process and sends each message to the
  // catcher of the thread that emitted it: pictures are read on several threads
  // at once, and Qt reports a reader's warnings on the reading thread.
  WarningCatcher() {
    static std::once_flag once;
    std::call_once(once, [] { s_previous = qInstallMessageHandler(&Handle); });
    s_pActive = this;
  }
  ~WarningCatcher() { s_pActive = nullptr; }
  WarningCatcher(const WarningCatcher&) = delete;
  WarningCatcher& operator=(const WarningCatcher&) = delete;

  const QString& First() const { return m_first; }
  // Forgets what was caught so far: the probing of every format plugin's
  // canRead is noise, not the picture's fault.
  void Clear() { m_first.clear(); }

private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (s_pActive == nullptr) {
      if (s_previous) s_previous(type, context, message);
      return;
    }
    if ((type == QtWarningMsg || type == QtCriticalMsg) && s_pActive->m_first.isEmpty())
      s_pActive->m_first = message.trimmed();
  }

  static thread_local inline WarningCatcher* s_pActive = nullptr;
  static inline QtMessageHandler s_previous = nullptr;
  QString m_first;
};

// libtiff, under Qt's TIFF reader, prints its warnings and errors itself.
// Warnings (unknown tags and the like) are harmless and dropped; errors go
// where Qt's own warnings go, into the error of the picture being read.
void ToPicture(const char* szModule, const char* szFormat, va_list args) {
  char szMessage[400];
  std::vsnprintf(szMessage, sizeof szMessage, szFormat, args);
  qWarning("%s: %s", szModule ? szModule : "libtiff", szMessage);
}

void QuietLibtiff() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(ToPicture);
  });
}

QtDecoded Failed(const QString& reason) {
  QtDecoded failed;
  failed.sError = reason.toStdString();
  return failed;
}

QtDecoded Refused(const QByteArray& format) {
  return Failed(QString("%1 pictures are not read, since damage in them goes unnoticed")
                    .arg(QString::fromLatin1(format).toUpper()));
}

// Qt's XBM reader takes a file cut short as a whole picture, filling in the
// rest, and nothing in the format could tell.
bool IsTrusted(const QByteArray& format) { return format != "xbm"; }

// Alpha composited over white, rounded to the nearest level.
void CompositeOverWhite(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    std::uint8_t* p = image.scanLine(y);
    for (int x = 0; x < image.width(); ++x, p += 4) {
      const unsigned a = p[3];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((p[c] * a + 255 * (255 - a) + 127) / 255);
      p[3] = 255;
    }
  }
}

}  // namespace

QtDecoded DecodeWithQt(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName) {
  const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(pBytes),
                                                  static_cast<qsizetype>(nBytes));
  QuietLibtiff();
  // Every message Qt gives while this picture is read lands here, none on
  // standard error ("QImage: out of memory", plugin loading, libtiff).
  WarningCatcher warnings;
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);  // no format named: the content decides
  const QByteArray format = reader.format();
  warnings.Clear();
  if (format.isEmpty()) return Failed("Unsupported image format");
  if (!IsTrusted(format)) return Refused(format);
  // Qt's PNG reading lets libpng print its errors, and its GIF reading fills
  // in what is missing: damaged data of both stops here first.
  try {
    CheckPngs(format.toStdString(), pBytes, nBytes, sName);
    if (format == "gif") CheckGif(pBytes, nBytes, sName);
  } catch (const imgenv::Error& e) {
    QtDecoded failed;
    failed.sError = e.Reason();
    return failed;
  }
  reader.setAutoTransform(true);  // photographs upright, as viewers show them
  // Our own cap on pixels holds instead of Qt's allocation limit (256 MB). The
  // limit is process-wide: set it once, before any reader runs.
  static const bool bUnlimited = (QImageReader::setAllocationLimit(0), true);
  (void)bUnlimited;

  const QSize size = reader.size();
  if (size.isValid() &&
      static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height()) >
          kMaxPicturePixels)
    return Failed(QString("%1x%2 pixels exceed the limit of %3 pixels")
                      .arg(size.width()).arg(size.height()).arg(kMaxPicturePixels));
  QImage image = reader.read();
  if (!warnings.First().isEmpty()) return Failed(warnings.First());
  if (image.isNull()) return Failed(reader.errorString());

  const bool bAlpha = image.hasAlphaChannel();
  image = image.convertToFormat(bAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
  if (image.isNull()) return Failed("not enough memory to convert the picture");
  if (bAlpha) CompositeOverWhite(image);
  QtDecoded decoded;
  decoded.iWidth = image.width();
  decoded.iHeight = image.height();
  try {
    decoded.pixels.resize(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  } catch (const std::bad_alloc&) {
    return Failed("not enough memory to convert the picture");
  }
  for (int y = 0; y < image.height(); ++y)
    ExpandPixels({image.constScanLine(y), PixelLayout::kRgbx32}, image.width(),
                 decoded.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width()));
  return decoded;
}

}  // namespace pic
