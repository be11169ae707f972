// The loaded picture, scaled to fit or zoomed, with the traced curve drawn
// over it and the traced region outlined. The mouse reports the pixel under
// it, drags a rectangle or clicks a pixel; what follows is the window's
// choice.
#pragma once

#include <vector>

#include <QImage>
#include <QRect>
#include <QScrollArea>

#include "Crosshair.h"

namespace blk { class Block; }

namespace pic {
class TBitmap;
}

namespace window {

class TPictureView : public QScrollArea {
  Q_OBJECT

public:
  explicit TPictureView(QWidget* parent);

  // Shows bitmap, which keeps its pixels while it is shown (they are not
  // copied); null shows nothing. Fits it into the view.
  void SetPicture(const pic::TBitmap* bitmap);
  // The traced heights, one per column from the picture's column
  // firstColumn, counted up from the picture's row baseline (the bottom edge
  // of the traced region) as the tracer gives them; 0 where no curve was
  // found.
  void SetTrace(const blk::Block& trace, int firstColumn, int baseline);
  // The part of the picture that was traced, in its pixels.
  void SetRegion(const QRect& region);
  const QRect& Region() const { return m_region; }

  void ZoomIn();
  void ZoomOut();
  // Scales the picture to fit the view, and keeps it fitted as the view
  // changes size, until the next zoom.
  void Fit();
  // Logical pixels of the view per pixel of the picture.
  double Zoom() const { return m_dZoom; }
  bool IsFitted() const { return m_bFitted; }

  // The curve's colour over the picture.
  static constexpr QRgb kCurveColour = 0xFFFF0000;
  // The region's outline.
  static constexpr QRgb kRegionColour = 0xFF0080FF;

  // Where the centre of the picture's pixel (x, y) lies on Canvas().
  QPointF ToCanvas(int x, int y) const;
  // The widget the picture is painted on, inside the scroll area.
  QWidget* Canvas() const { return widget(); }
  // The keyboard's crosshair, shown while the view has the focus.
  const TCrosshair& Crosshair() const { return m_crosshair; }

signals:
  // The mouse is over the picture's pixel column x, at height counted up from
  // the trace's baseline as the trace counts; column -1 when it left the
  // picture.
  void Hovered(int column, int height);
  // A rectangle was dragged: the region in the picture's pixels.
  void RegionDragged(const QRect& region);
  // A pixel was clicked without a drag.
  void PixelClicked(int x, int y);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  class Surface;
  friend class Surface;

  // Sets the zoom; keeps the picture's point under the anchor (a point of the
  // viewport) where it was.
  void SetZoom(double dZoom, QPoint anchor);
  double FitZoom() const;
  // The crosshair and a marked corner, over the picture.
  void DrawCrosshair(QPainter& painter) const;
  // The picture's pixel under a point of the canvas, clamped into the picture.
  QPoint ToPicture(QPointF point) const;

  QImage m_image;
  std::vector<double> m_heights;
  int m_iFirstColumn = 0;
  int m_iBaseline = 0;
  QRect m_region;
  double m_dZoom = 1.0;
  bool m_bFitted = true;
  TCrosshair m_crosshair;
};

}  // namespace window
