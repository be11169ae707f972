/*
 * Copies the small square of pixels around one picture pixel, scales it up and keeps it with a
 * caption. Show does this work once per call and asks for a repaint; paintEvent draws what was
 * kept, so the picture need not outlive the call. A null image is the mark for nothing to show.
 */
#include "Loupe.h"

#include <QPainter>

#include "core/Colour.h"

namespace window {

namespace {

// An odd count leaves one pixel in the middle: (2 * 7 + 1) * 8 makes 120.
constexpr int kSide = (2 * TLoupe::kRadius + 1) * TLoupe::kZoom;
constexpr int kCaptionHeight = 18;

}  // namespace

TLoupe::TLoupe(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
  setToolTip("The pixels under the pointer, enlarged");
}

QSize TLoupe::sizeHint() const { return {kSide, kSide + kCaptionHeight}; }

void TLoupe::Show(const QImage& picture, QPoint pixel) {
  if (picture.isNull() || !picture.rect().contains(pixel)) {
    m_enlarged = QImage();
    m_caption.clear();
  } else {
    // Pixels beyond the picture's edge stay grey.
    QImage around(2 * kRadius + 1, 2 * kRadius + 1, QImage::Format_RGB32);
    around.fill(Qt::gray);
    for (int dy = -kRadius; dy <= kRadius; ++dy)
      for (int dx = -kRadius; dx <= kRadius; ++dx)
        if (picture.rect().contains(pixel + QPoint(dx, dy)))
          around.setPixel(dx + kRadius, dy + kRadius, picture.pixel(pixel + QPoint(dx, dy)));
    // Unsmoothed scaling by a whole factor keeps each pixel a hard-edged square.
    m_enlarged = around.scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QRgb c = picture.pixel(pixel);
    // Red goes in the lowest byte, the reverse of QRgb: red 255, green 128, blue 0 gives 0x0080FF.
    const auto bgr = static_cast<std::uint32_t>(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
    m_caption = QString("%1, %2  %3").arg(pixel.x()).arg(pixel.y()).arg(QString::fromStdString(colour::Format(bgr)));
  }
  update();
}

void TLoupe::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (m_enlarged.isNull()) return;
  painter.drawImage(0, 0, m_enlarged);
  // The centre square starts at 7 * 8 = 56. A one-pixel outline covers one more than the width
  // given, hence kZoom - 1.
  const int at = kRadius * kZoom;
  painter.setPen(QPen(Qt::red, 1));
  painter.drawRect(at, at, kZoom - 1, kZoom - 1);
  painter.setPen(palette().windowText().color());
  painter.drawText(QRect(0, kSide, kSide, kCaptionHeight), Qt::AlignCenter, m_caption);
}

}  // namespace window
