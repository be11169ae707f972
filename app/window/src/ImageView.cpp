#include "ImageView.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "RasterImage.h"
#include "raster/Image.h"

namespace window {
namespace {

// The raster as an opaque Qt image of the control's size; white where
// nothing was drawn yet.
QImage ToQImage(const raster::TImage& image) {
  const raster::TCanvas* picture = image.Picture();
  if (picture && picture->Width() == image.Width() && picture->Height() == image.Height())
    return RasterToQImage(*picture);
  QImage shown(image.Width(), image.Height(), QImage::Format_RGB32);
  shown.fill(Qt::white);
  if (picture) QPainter(&shown).drawImage(0, 0, RasterToQImage(*picture));
  return shown;
}

}  // namespace

TImageView::TImageView(QWidget* parent) : QWidget(parent), m_pImage(std::make_unique<raster::TImage>()) {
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
  m_pImage = std::make_unique<raster::TImage>(width, height);
  Changed();
}

void TImageView::Clear() {
  m_pImage = std::make_unique<raster::TImage>(m_pImage->Width(), m_pImage->Height());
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
