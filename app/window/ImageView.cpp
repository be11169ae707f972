#include "app/window/ImageView.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "platform/Image.h"

namespace window {
namespace {

// The raster as an opaque Qt image; white where nothing was drawn yet.
QImage ToQImage(const TImage& image) {
  QImage shown(image.Width(), image.Height(), QImage::Format_RGB32);
  shown.fill(Qt::white);
  const TCanvas* picture = image.Picture();
  if (!picture) return shown;
  const int width = std::min(picture->Width(), shown.width());
  const int height = std::min(picture->Height(), shown.height());
  for (int y = 0; y < height; ++y) {
    const TColor* in = picture->ScanLine(y);
    auto* out = reinterpret_cast<QRgb*>(shown.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const TColor c = in[x];  // 0x00BBGGRR
      out[x] = qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                    static_cast<int>((c >> 16) & 0xFF));
    }
  }
  return shown;
}

}  // namespace

TImageView::TImageView(QWidget* parent) : QWidget(parent), m_pImage(std::make_unique<TImage>()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TImageView::~TImageView() = default;

int TImageView::PixelSize() const {
  return std::max(1, static_cast<int>(std::floor(devicePixelRatioF() + 1e-6)));
}

void TImageView::FitRaster() {
  // On a screen of twice the density each raster pixel is shown as two by
  // two, and the plot's text keeps the size of the rest of the window. At
  // ratios between the whole ones the pixels stay whole squares.
  const qreal perPixel = devicePixelRatioF() / PixelSize();
  const int width = static_cast<int>(std::lround(this->width() * perPixel));
  const int height = static_cast<int>(std::lround(this->height() * perPixel));
  if (width == m_pImage->Width() && height == m_pImage->Height()) return;
  // A fresh control: its picture is created at the new size on first use.
  m_pImage = std::make_unique<TImage>(width, height);
  Changed();
}

void TImageView::Changed() {
  m_shown = ToQImage(*m_pImage);
  m_shown.setDevicePixelRatio(devicePixelRatioF() / PixelSize());
  m_note.clear();
  update();
}

void TImageView::ShowNote(const QString& note) {
  m_note = note;
  update();
}

void TImageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!m_note.isEmpty()) {
    painter.setPen(Qt::black);
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_note);
    return;
  }
  // One raster pixel on PixelSize() device pixels each way, not smoothed.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QPointF(0, 0), m_shown);
}

}  // namespace window
