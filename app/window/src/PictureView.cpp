/*
 * Shows a picture at a zoom inside a scroll area, draws the layers of a trace over it and turns
 * mouse and keyboard input into signals in picture pixels. The setters store state in TPictureView
 * and ask for a repaint; the nested Surface reads that state back and paints it in a fixed order.
 * ToCanvas and ToPicture convert between picture pixels and surface coordinates, and zoom changes
 * pass through SetZoom. SetPicture comes first, since it clears the trace, mask, marks and corners
 * set before it.
 */
#include "PictureView.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
#include <utility>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include "block/Block.h"
#include "core/Mask.h"
#include "picture/Picture.h"

namespace window {
namespace {

constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 1.0 / 64;
constexpr double kMaxZoom = 64.0;
// A press that moves less than this is a click, not a drag.
constexpr int kDragDistance = 4;
// The squares of the checkerboard under transparent parts, in logical pixels.
constexpr int kCheckerSize = 8;

void PaintCheckerboard(QPainter& painter, const QRectF& area) {
  painter.save();
  painter.setClipRect(area);
  painter.fillRect(area, QColor(0xCC, 0xCC, 0xCC));
  const int x0 = static_cast<int>(area.left()), y0 = static_cast<int>(area.top());
  // Every second row starts one square further right: the row at y0 begins at x0, the next at x0 +
  // 8. Squares that stick out at the right and bottom are cut by the clip.
  for (int y = y0; y < area.bottom(); y += kCheckerSize)
    for (int x = x0 + (((y - y0) / kCheckerSize) % 2) * kCheckerSize; x < area.right(); x += 2 * kCheckerSize)
      painter.fillRect(QRect(x, y, kCheckerSize, kCheckerSize), Qt::white);
  painter.restore();
}

}  // namespace

// The picture at its zoom, the curve and the region over it, and the mouse.
class TPictureView::Surface : public QWidget {
public:
  explicit Surface(TPictureView* view) : QWidget(view), m_view(view) {
    // Moves are wanted without a button held too, for Hovered and the brush's circle.
    setMouseTracking(true);
    // Qt no longer clears the surface before a paint, so paintEvent must fill the exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    if (m_view->m_image.isNull()) return;
    DrawPicture(painter, event->rect());
    if (!m_view->m_mask.isNull()) {
      const double z = m_view->m_dZoom;
      painter.drawImage(QRectF(0, 0, m_view->m_image.width() * z, m_view->m_image.height() * z), m_view->m_mask);
    }
    DrawRegion(painter);
    if (m_view->m_bOverlay) {
      painter.setOpacity(m_view->m_dOpacity);
      DrawCurve(painter);
      // Back to full opacity: the brush, marks, corners and crosshair do not fade with the curve.
      painter.setOpacity(1.0);
    }
    DrawBrush(painter);
    m_view->DrawMarks(painter);
    m_view->DrawCorners(painter, m_handle, m_handleTo);
    m_view->DrawCrosshair(painter);
    if (m_dragging) {
      painter.setPen(QPen(QColor::fromRgba(kRegionColour), 1, Qt::DashLine));
      painter.drawRect(QRect(m_pressed, m_current).normalized());
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // The assignment is meant: a press on a corner's handle wins over the brush and the region
    // drag, and returns before m_pressing is set, so the release reports the corner.
    if (!m_view->m_image.isNull() && (m_handle = m_view->HandleAt(event->position()))) {
      m_handleTo = event->position();
      return;
    }
    m_pressed = m_current = event->position().toPoint();
    m_pressing = true;
    m_stroke.clear();
    // A stroke starts with its first pixel, so that a press without a move still paints. With no
    // picture it stays empty, and mouseMoveEvent adds nothing to an empty stroke.
    if (m_view->m_iBrush > 0 && !m_view->m_image.isNull()) m_stroke.push_back(m_view->ToPicture(m_pressed));
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    const QPointF at = event->position();
    const QPoint pixel = m_view->ToPicture(at);
    // During a drag Qt also sends positions outside the surface. ToPicture clamps them to the
    // border, so they are not reported as hovered.
    if (!m_view->m_image.isNull() && rect().contains(at.toPoint())) {
      // Height above the baseline, not a row: with the baseline at 400, row 100 is reported as
      // 300.
      emit m_view->Hovered(pixel.x(), m_view->m_iBaseline - pixel.y());
      emit m_view->Pointed(pixel);
    }
    m_pointer = at;
    if (m_handle) {
      m_handleTo = at;
      update();
      return;
    }
    if (m_view->m_iBrush > 0) update();
    if (!m_pressing) return;
    if (m_view->m_iBrush > 0) {
      if (!m_stroke.empty() && m_stroke.back() != pixel) m_stroke.push_back(pixel);
      return;
    }
    m_current = at.toPoint();
    // Once begun, a drag stays one even if the pointer returns to its start. The distance is |dx|
    // + |dy|, so 2 right and 2 down already count.
    m_dragging = m_dragging || (m_current - m_pressed).manhattanLength() >= kDragDistance;
    if (m_dragging) update();
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && m_handle) {
      // Cleared before the signal goes out, so a slot that repaints no longer sees a corner in
      // hand.
      const int corner = *std::exchange(m_handle, std::nullopt);
      update();
      emit m_view->CornerDragged(corner, m_view->ToPicture(event->position()));
      return;
    }
    if (event->button() != Qt::LeftButton || !m_pressing) return;
    const bool dragged = std::exchange(m_dragging, false);
    m_pressing = false;
    update();
    if (m_view->m_image.isNull()) return;
    if (m_view->m_iBrush > 0) {
      emit m_view->Stroked(std::exchange(m_stroke, {}));
      return;
    }
    const QPoint first = m_view->ToPicture(m_pressed);
    if (!dragged) {
      m_view->m_crosshair.MoveTo(first);
      emit m_view->PixelClicked(first.x(), first.y());
      return;
    }
    const QPoint last = m_view->ToPicture(event->position());
    emit m_view->RegionDragged(QRect(first, last).normalized());
  }

  void leaveEvent(QEvent*) override {
    m_pointer.reset();
    update();
    emit m_view->Hovered(-1, -1);
    emit m_view->Pointed({-1, -1});
  }

  void wheelEvent(QWheelEvent* event) override {
    // A wheel notch is 120 units: 240 gives 2 steps and a zoom times 1.5625, while less than a
    // notch gives 0.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) return;
    // SetZoom takes its anchor in viewport coordinates, which differ from the surface's once it is
    // scrolled or centred.
    const QPoint anchor = mapTo(m_view->viewport(), event->position().toPoint());
    m_view->SetZoom(m_view->m_dZoom * std::pow(kZoomStep, steps), anchor);
    event->accept();
  }

private:
  // Shrunk pictures smoothed, enlarged ones with their pixels as squares.
  // A surface of a few screens is drawn once a zoom and kept: a new trace
  // or region over a very large picture repaints without sampling it again.
  void DrawPicture(QPainter& painter, const QRect& exposed) {
    const double z = m_view->m_dZoom;
    const QImage& image = m_view->m_image;
    const QRectF target(0, 0, image.width() * z, image.height() * z);
    const qreal dpr = devicePixelRatioF();
    const QSize device = (QSizeF(size()) * dpr).toSize();
    // Counted in 64 bits, since the sides of a strongly enlarged picture can multiply beyond an
    // int. Above the limit the picture is sampled afresh at each paint instead of kept.
    if (static_cast<qint64>(device.width()) * device.height() > kMaxKeptPixels) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform, z < 1.0);
      DrawImage(painter, target);
      return;
    }
    // cacheKey changes with the image's content, so a new picture or a new transparent version
    // makes the kept drawing stale.
    const qint64 key = m_view->m_transparent.isNull() ? image.cacheKey() : m_view->m_transparent.cacheKey();
    if (m_kept.size() != device || m_keptZoom != z || m_keptKey != key) {
      m_kept = QImage(device, QImage::Format_RGB32);
      m_kept.setDevicePixelRatio(dpr);
      m_kept.fill(palette().window().color());
      QPainter keep(&m_kept);
      keep.setRenderHint(QPainter::SmoothPixmapTransform, z < 1.0);
      DrawImage(keep, target);
      m_keptZoom = z;
      m_keptKey = key;
    }
    // The source rectangle is in the kept image's own pixels, hence the factor: at a ratio of 2 an
    // exposed corner at (10, 10) is read from (20, 20).
    painter.drawImage(exposed, m_kept, QRectF(QPointF(exposed.topLeft()) * dpr, QSizeF(exposed.size()) * dpr));
  }

  // The picture, or its transparent parts over a checkerboard.
  void DrawImage(QPainter& painter, const QRectF& target) const {
    if (m_view->m_transparent.isNull()) {
      painter.drawImage(target, m_view->m_image);
      return;
    }
    PaintCheckerboard(painter, target);
    painter.drawImage(target, m_view->m_transparent);
  }

  static constexpr qint64 kMaxKeptPixels = 16 << 20;

  void DrawRegion(QPainter& painter) const {
    if (m_view->m_region.isEmpty()) return;
    const double z = m_view->m_dZoom;
    const QRect& r = m_view->m_region;
    painter.setPen(QPen(QColor::fromRgba(kRegionColour), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(r.x() * z, r.y() * z, r.width() * z, r.height() * z)
                         .adjusted(0.5, 0.5, -0.5, -0.5));
  }

  // Through the centres of the traced pixels; broken where a column has none.
  void DrawCurve(QPainter& painter) const {
    QPainterPath path;
    bool open = false;
    for (std::size_t x = 0; x < m_view->m_heights.size(); ++x) {
      const double h = m_view->m_heights[x];
      if (h <= 0.0) {
        open = false;
        continue;
      }
      // ToCanvas supplies the column's centre and half a pixel down; the height is then taken from
      // the baseline. At zoom 2, baseline 400 and h 300, y is 1 + 100 * 2 = 201, the centre of row
      // 100.
      const QPointF p = m_view->ToCanvas(m_view->m_iFirstColumn + static_cast<int>(x), 0) +
                        QPointF(0, (m_view->m_iBaseline - h) * m_view->m_dZoom);
      if (open) {
        path.lineTo(p);
      } else {
        path.moveTo(p);
        path.lineTo(p);  // a column on its own still shows
        open = true;
      }
    }
    painter.setPen(QPen(QColor::fromRgba(kCurveColour), 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  }

  // The brush under the pointer, and the stroke so far.
  void DrawBrush(QPainter& painter) const {
    if (m_view->m_iBrush <= 0) return;
    // The half reaches from the centre pixel's middle to its edge: radius 3 at zoom 2 is drawn as
    // 7.
    const double z = m_view->m_dZoom, r = (m_view->m_iBrush + 0.5) * z;
    painter.setPen(QPen(QColor::fromRgba(kMaskColour), 1));
    painter.setBrush(QColor::fromRgba(kMaskColour));
    for (const QPoint& p : m_stroke) painter.drawEllipse(m_view->ToCanvas(p.x(), p.y()), r, r);
    painter.setBrush(Qt::NoBrush);
    if (m_pointer) painter.drawEllipse(*m_pointer, r, r);
  }

  TPictureView* m_view;
  std::vector<QPoint> m_stroke;
  // In surface coordinates; empty while the pointer is outside, which hides the brush's circle.
  std::optional<QPointF> m_pointer;
  QImage m_kept;  // the picture as drawn at m_keptZoom
  double m_keptZoom = 0.0;
  // The cacheKey of the image drawn into m_kept, not of m_kept itself.
  qint64 m_keptKey = 0;
  std::optional<int> m_handle;  // the sheet's corner being dragged
  QPointF m_handleTo;
  QPoint m_pressed;
  QPoint m_current;
  bool m_pressing = false;
  bool m_dragging = false;
};

TPictureView::TPictureView(QWidget* parent) : QScrollArea(parent) {
  setWidget(new Surface(this));
  setAlignment(Qt::AlignCenter);
  setWidgetResizable(false);
  setMinimumSize(120, 80);
  widget()->resize(0, 0);
  // The crosshair takes the arrow keys; Tab passes through.
  setFocusPolicy(Qt::StrongFocus);
  // A click on the surface gives the focus to the view, whose keyPressEvent drives the crosshair.
  widget()->setFocusProxy(this);
}

void TPictureView::SetPicture(const pic::TBitmap* bitmap) {
  // The QImage only points into bitmap, so its pixels must stay alive and in place until the next
  // SetPicture.
  if (bitmap && bitmap->Width() > 0 && bitmap->Height() > 0) {
    // 0x00BBGGRR in memory is red, green, blue, unused: RGBX8888, no copy.
    m_image = QImage(reinterpret_cast<const uchar*>(bitmap->ScanLine(0)), bitmap->Width(),
                     bitmap->Height(), static_cast<qsizetype>(bitmap->Width()) * 4,
                     QImage::Format_RGBX8888);
  } else {
    m_image = QImage();
  }
  m_heights.clear();
  m_transparent = QImage();
  m_mask = QImage();
  // Forgotten as well, or SetMask would take the same mask as already shown and leave it undrawn.
  m_maskShown.reset();
  m_iFirstColumn = 0;
  // Until a trace sets its own, the baseline lies just below the last row, which is thus 1 above
  // it.
  m_iBaseline = m_image.height();
  m_region = m_image.rect();
  m_crosshair.Reset(m_image.size());
  m_marks.clear();
  m_corners.reset();
  Fit();
}

void TPictureView::SetTrace(const blk::Block& trace, int firstColumn, int baseline) {
  m_heights.assign(trace.Data(), trace.Data() + trace.GetSize());
  m_iFirstColumn = firstColumn;
  m_iBaseline = baseline;
  widget()->update();
}

void TPictureView::SetRegion(const QRect& region) {
  m_region = region;
  widget()->update();
}

void TPictureView::SetOverlay(bool bVisible, double dOpacity) {
  m_bOverlay = bVisible;
  m_dOpacity = std::clamp(dOpacity, 0.0, 1.0);
  widget()->update();
}

void TPictureView::SetMask(const std::shared_ptr<const trace::Mask>& mask) {
  // Compares the pointer, not the pixels: a mask changed in place would not be redrawn.
  if (mask == m_maskShown) return;
  m_maskShown = mask;
  m_mask = QImage();
  if (mask && mask->Width() == m_image.width() && mask->Height() == m_image.height()) {
    m_mask = QImage(mask->Width(), mask->Height(), QImage::Format_MonoLSB);
    m_mask.setColorTable({0x00000000, kMaskColour});
    for (int y = 0; y < mask->Height(); ++y) {
      uchar* bits = m_mask.scanLine(y);
      // A new QImage is uninitialised, and the loop below sets bits but clears none.
      std::fill(bits, bits + m_mask.bytesPerLine(), 0);
      // MonoLSB puts the leftmost pixel in the lowest bit: x = 10 is bit 2 of byte 1.
      for (int x = 0; x < mask->Width(); ++x)
        if (mask->At(x, y)) bits[x / 8] = static_cast<uchar>(bits[x / 8] | 1 << (x % 8));
    }
  }
  widget()->update();
}

void TPictureView::SetBrush(int radius) {
  m_iBrush = std::max(0, radius);
  widget()->setCursor(m_iBrush > 0 ? Qt::CrossCursor : Qt::ArrowCursor);
  widget()->update();
}

void TPictureView::SetTransparent(const QImage& picture) {
  m_transparent = picture.size() == m_image.size() ? picture : QImage();
  widget()->update();
}

void TPictureView::SetMarks(std::vector<Mark> marks) {
  m_marks = std::move(marks);
  widget()->update();
}

void TPictureView::SetCorners(const std::optional<Corners>& corners) {
  m_corners = corners;
  widget()->update();
}

void TPictureView::ZoomIn() {
  SetZoom(m_dZoom * kZoomStep, viewport()->rect().center());
}

void TPictureView::ZoomOut() {
  SetZoom(m_dZoom / kZoomStep, viewport()->rect().center());
}

void TPictureView::Fit() {
  SetZoom(FitZoom(), viewport()->rect().center());
  // Set after SetZoom, which clears the flag. While it holds, resizeEvent fits the picture again;
  // the next other zoom ends that.
  m_bFitted = true;
}

// The centre of pixel (x, y) on the surface: pixel 3 at zoom 4 lies at 14. Without the half, lines
// would run along the pixel's edge.
QPointF TPictureView::ToCanvas(int x, int y) const {
  return {(x + 0.5) * m_dZoom, (y + 0.5) * m_dZoom};
}

void TPictureView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (m_bFitted) Fit();
}

// Zooms about a point of the viewport. With zoom 1, no scroll and an anchor at x = 100, going to
// 1.25 moves that point to 125 on the surface, and scrolling by 25 brings it back under the
// anchor.
void TPictureView::SetZoom(double dZoom, QPoint anchor) {
  m_bFitted = false;
  dZoom = std::clamp(dZoom, kMinZoom, kMaxZoom);
  // The picture's point under the anchor, before and after.
  const QPointF before = (widget()->mapFrom(viewport(), anchor)) / m_dZoom;
  m_dZoom = dZoom;
  // Resized ahead of the scrolling, because setValue is limited to the scroll bar's range and that
  // range follows the surface's size.
  widget()->resize(static_cast<int>(std::lround(m_image.width() * dZoom)),
                   static_cast<int>(std::lround(m_image.height() * dZoom)));
  const QPointF after = before * dZoom;
  horizontalScrollBar()->setValue(static_cast<int>(after.x() - anchor.x()));
  verticalScrollBar()->setValue(static_cast<int>(after.y() - anchor.y()));
  widget()->update();
}

double TPictureView::FitZoom() const {
  if (m_image.isNull()) return 1.0;
  // The room as if no scroll bars were shown, so the result does not depend on whether they are
  // there now.
  const QSize room = maximumViewportSize();
  // The tighter side decides: 1000 x 1600 in a room of 500 x 400 gives min(0.5, 0.25) = 0.25.
  return std::min(room.width() / double(m_image.width()),
                  room.height() / double(m_image.height()));
}

// Takes a pixel's whole square back to the pixel: at zoom 4, points from 12 up to but not
// including 16 give 3. Points outside are clamped to the border pixel, and without a picture the
// result is (0, 0).
QPoint TPictureView::ToPicture(QPointF point) const {
  const int x = static_cast<int>(std::floor(point.x() / m_dZoom));
  const int y = static_cast<int>(std::floor(point.y() / m_dZoom));
  return {std::clamp(x, 0, std::max(0, m_image.width() - 1)),
          std::clamp(y, 0, std::max(0, m_image.height() - 1))};
}

void TPictureView::keyPressEvent(QKeyEvent* event) {
  const QPoint at = m_crosshair.At();
  switch (m_crosshair.Key(*event, m_image.size())) {
    case TCrosshair::Action::kNone:
      QScrollArea::keyPressEvent(event);
      return;
    case TCrosshair::Action::kMoved:
    case TCrosshair::Action::kCorner:
      ensureVisible(static_cast<int>(ToCanvas(m_crosshair.At().x(), 0).x()),
                    static_cast<int>(ToCanvas(0, m_crosshair.At().y()).y()));
      if (m_crosshair.At() != at)
        emit Hovered(m_crosshair.At().x(), m_iBaseline - m_crosshair.At().y());
      break;
    case TCrosshair::Action::kRegion:
      emit RegionDragged(m_crosshair.Region());
      break;
    case TCrosshair::Action::kPen:
      emit PixelClicked(m_crosshair.At().x(), m_crosshair.At().y());
      break;
    case TCrosshair::Action::kHandle:
      // NearestCorner needs corners; without them the key goes to the scroll area.
      if (!m_corners) {
        QScrollArea::keyPressEvent(event);
        return;
      }
      emit CornerDragged(NearestCorner(m_crosshair.At()), m_crosshair.At());
      break;
  }
  widget()->update();
}

void TPictureView::focusInEvent(QFocusEvent* event) {
  QScrollArea::focusInEvent(event);
  widget()->update();
}

void TPictureView::focusOutEvent(QFocusEvent* event) {
  QScrollArea::focusOutEvent(event);
  widget()->update();
}

void TPictureView::DrawCrosshair(QPainter& painter) const {
  if (!hasFocus() || m_image.isNull()) return;
  const QPointF at = ToCanvas(m_crosshair.At().x(), m_crosshair.At().y());
  const QWidget* canvas = widget();
  // Black under white: seen on light and dark pictures alike.
  for (const auto& [colour, width] : {std::pair{Qt::black, 3}, std::pair{Qt::white, 1}}) {
    painter.setPen(QPen(colour, width));
    painter.drawLine(QPointF(0, at.y()), QPointF(canvas->width(), at.y()));
    painter.drawLine(QPointF(at.x(), 0), QPointF(at.x(), canvas->height()));
  }
  if (const std::optional<QPoint>& corner = m_crosshair.Corner()) {
    const QPointF c = ToCanvas(corner->x(), corner->y());
    painter.setPen(QPen(QColor::fromRgba(kRegionColour), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(c, at).normalized());
  }
}

void TPictureView::DrawMarks(QPainter& painter) const {
  if (m_marks.empty() || m_image.isNull()) return;
  const QWidget* canvas = widget();
  const QPointF half(0.5, 0.5);
  for (const Mark& mark : m_marks) {
    const QPointF at = (mark.at + half) * m_dZoom;
    // Black under yellow: seen on light and dark pictures alike.
    for (const auto& [colour, width] : {std::pair{QColor(Qt::black), 3}, std::pair{QColor(kMarkColour), 1}}) {
      painter.setPen(QPen(colour, width));
      switch (mark.kind) {
        case Mark::Kind::kPoint:
          painter.drawLine(at - QPointF(6, 0), at + QPointF(6, 0));
          painter.drawLine(at - QPointF(0, 6), at + QPointF(0, 6));
          break;
        case Mark::Kind::kColumn:
          painter.drawLine(QPointF(at.x(), 0), QPointF(at.x(), canvas->height()));
          break;
        case Mark::Kind::kRow:
          painter.drawLine(QPointF(0, at.y()), QPointF(canvas->width(), at.y()));
          break;
      }
    }
    QPointF text = mark.kind == Mark::Kind::kColumn ? QPointF(at.x() + 4, 14)
                   : mark.kind == Mark::Kind::kRow  ? QPointF(4, at.y() - 4)
                                                    : at + QPointF(7, -7);
    // For a column at 290 on a surface 300 wide, a label 40 wide would start at 294 and run over
    // the edge; it moves to 290 - 4 - 40 = 246.
    const int advance = painter.fontMetrics().horizontalAdvance(mark.label);
    // Left of its line where the picture ends right of it.
    if (text.x() + advance + 3 > canvas->width()) text.setX(std::max(3.0, at.x() - 4 - advance));
    // Below its point where the picture ends above it.
    if (text.y() < painter.fontMetrics().ascent() + 1) text.setY(at.y() + 7 + painter.fontMetrics().ascent());
    // text is the start of the label's baseline, so the box moves up by the ascent; 3 pixels pad
    // it on each side.
    const QRectF box = QRectF(text, QSizeF(advance + 6, painter.fontMetrics().height()))
                           .translated(-3, -painter.fontMetrics().ascent());
    painter.fillRect(box, QColor(0, 0, 0, 160));
    painter.setPen(QColor(kMarkColour));
    painter.drawText(text, mark.label);
  }
}

void TPictureView::DrawCorners(QPainter& painter, std::optional<int> dragged, QPointF to) const {
  if (!m_corners || m_image.isNull()) return;
  QPolygonF outline;
  // to is already on the surface, while the stored corners are scaled from picture pixels.
  // m_corners itself keeps the old place during the drag.
  for (int i = 0; i < 4; ++i)
    outline << (dragged == i ? to : ((*m_corners)[static_cast<std::size_t>(i)] + QPointF(0.5, 0.5)) * m_dZoom);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor::fromRgba(kSheetColour), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolygon(outline);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(QColor::fromRgba(kSheetColour));
  for (const QPointF& corner : outline) painter.drawEllipse(corner, kHandleReach / 2.0, kHandleReach / 2.0);
  painter.restore();
}

std::optional<int> TPictureView::HandleAt(QPointF point) const {
  if (!m_corners) return std::nullopt;
  for (int i = 0; i < 4; ++i) {
    const QPointF corner = ((*m_corners)[static_cast<std::size_t>(i)] + QPointF(0.5, 0.5)) * m_dZoom;
    // The reach is twice the radius that DrawCorners draws. Where corners lie close together, the
    // lowest index wins.
    if (QLineF(corner, point).length() <= kHandleReach) return i;
  }
  return std::nullopt;
}

int TPictureView::NearestCorner(QPoint pixel) const {
  assert(m_corners && "a corner among the sheet's");
  int nearest = 0;
  // Distances are in picture pixels, so the zoom has no say; at a tie the lower index stays.
  for (int i = 1; i < 4; ++i)
    if (QLineF((*m_corners)[static_cast<std::size_t>(i)], pixel).length() <
        QLineF((*m_corners)[static_cast<std::size_t>(nearest)], pixel).length())
      nearest = i;
  return nearest;
}

}  // namespace window
