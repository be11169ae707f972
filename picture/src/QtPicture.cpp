// The Qt side of the picture formats left to Qt's image readers: DecodeWithQt
// of picture/QtModule.h, in the Qt part or linked into
// the tests.
#include "picture/QtModule.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <new>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QRegularExpression>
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

// A message of Qt's own classes ("QBuffer::seek: Invalid pos: 1054", "QImage:
// out of memory") rather than of the decoder under it (libjpeg, libtiff): it
// speaks of Qt, not of the picture.
bool InQtsWords(const QString& message) {
  static const QRegularExpression qtClass("^Q[A-Za-z0-9_]*(::|:\\s)");
  return qtClass.match(message).hasMatch();
}

// Whether a picture of size could not be had: Qt's readers fail without a
// word when the memory for the image is refused.
bool OutOfMemoryFor(const QSize& size) {
  return size.isValid() && QImage(size, QImage::Format_ARGB32).isNull();
}

// What went wrong in the words of the picture: the decoder's, never Qt's.
QString DamageOf(const QByteArray& format, const QString& warning, const QSize& size) {
  const QString name = QString::fromLatin1(format).toUpper();
  if (!warning.isEmpty() && !InQtsWords(warning)) return warning;
  if (warning.contains("out of memory") || (warning.isEmpty() && OutOfMemoryFor(size)))
    return QString("not enough memory to decode the %1 picture").arg(name);
  return QString("the %1 data is damaged").arg(name);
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

// Qt's conversion of a picture larger than this many pixels runs on threads
// of Qt's own and waits for them without end where none can start (a small
// process or address-space limit): converted in tiles of this size, each
// picture is converted on the thread that reads it.
constexpr int kTilePixels = 1 << 16;

// The picture as 0x00BBGGRR pixels, alpha composited over white.
QtDecoded Converted(const QImage& image) {
  const bool bAlpha = image.hasAlphaChannel();
  const QImage::Format eFormat = bAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888;
  const int w = image.width(), h = image.height();
  QtDecoded decoded;
  decoded.iWidth = w;
  decoded.iHeight = h;
  try {
    decoded.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  } catch (const std::bad_alloc&) {
    return Failed("not enough memory to convert the picture");
  }
  const int nTileWidth = std::min(w, kTilePixels), nTileRows = std::max(1, kTilePixels / w);
  for (int y = 0; y < h; y += nTileRows)
    for (int x = 0; x < w; x += nTileWidth) {
      QImage tile = image.copy(x, y, std::min(nTileWidth, w - x), std::min(nTileRows, h - y))
                        .convertToFormat(eFormat);
      if (tile.isNull()) return Failed("not enough memory to convert the picture");
      if (bAlpha) CompositeOverWhite(tile);
      for (int r = 0; r < tile.height(); ++r)
        ExpandPixels({tile.constScanLine(r), PixelLayout::kRgbx32}, tile.width(),
                     decoded.pixels.data() + static_cast<std::size_t>(y + r) * static_cast<std::size_t>(w) +
                         static_cast<std::size_t>(x));
    }
  return decoded;
}

}  // namespace

bool PeekWithQt(const std::uint8_t* pBytes, std::size_t nBytes, int* pWidth, int* pHeight) {
  const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(pBytes),
                                                  static_cast<qsizetype>(nBytes));
  QuietLibtiff();
  WarningCatcher warnings;  // nothing on standard error
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return false;
  *pWidth = size.width();
  *pHeight = size.height();
  return true;
}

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
  if (!warnings.First().isEmpty() || image.isNull())
    return Failed(DamageOf(format, warnings.First(), size));
  return Converted(image);
}

}  // namespace pic
