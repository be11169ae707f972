// The loaded picture, scaled to fit or zoomed (over a checkerboard where it
// is transparent), with the mask tinted, the traced curve drawn over it
// (hidden or see-through at will) and the traced region outlined. The mouse
// reports the pixel under it, drags a rectangle, clicks a pixel or paints a
// stroke with a brush; what follows is the window's choice.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QScrollArea>

#include "Crosshair.h"

namespace blk { class Block; }

namespace pic {
class TBitmap;
}
namespace trace { class Mask; }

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

  // The traced curve shown or hidden, and how opaque, 0 .. 1.
  void SetOverlay(bool bVisible, double dOpacity);
  bool OverlayVisible() const { return m_bOverlay; }
  // The pixels the trace ignores, tinted; null: none. The same mask again
  // is not drawn again.
  void SetMask(const std::shared_ptr<const trace::Mask>& mask);
  // A brush of this radius in picture pixels paints on a drag instead of
  // dragging a region; 0: none.
  void SetBrush(int radius);
  // The picture as Qt reads it with its transparency, shown over a
  // checkerboard instead of the picture over white; a null image: none.
  void SetTransparent(const QImage& picture);
  // Marks over the picture in its pixels: a point picked, or a line through
  // a column or a row (a calibrated axis's reference), each labelled.
  struct Mark {
    enum class Kind { kPoint, kColumn, kRow };
    Kind kind = Kind::kPoint;
    QPointF at;
    QString label;
  };
  void SetMarks(std::vector<Mark> marks);
  const std::vector<Mark>& Marks() const { return m_marks; }
  // A sheet's four corners (top-left, top-right, bottom-right, bottom-left),
  // outlined with a handle on each that the mouse drags; none: no sheet.
  using Corners = std::array<QPointF, 4>;
  void SetCorners(const std::optional<Corners>& corners);
  const std::optional<Corners>& SheetCorners() const { return m_corners; }
  // A press this close to a corner's handle, in logical pixels, drags it.
  static constexpr int kHandleReach = 8;

  // The picture as shown (without the checkerboard).
  const QImage& Image() const { return m_image; }

  // The curve's colour over the picture.
  static constexpr QRgb kCurveColour = 0xFFFF0000;
  // The region's outline.
  static constexpr QRgb kRegionColour = 0xFF0080FF;
  // The tint over masked pixels.
  static constexpr QRgb kMaskColour = 0x80FF00FF;
  // The marks of the axes, and the sheet's outline.
  static constexpr QRgb kMarkColour = 0xFFFFD000;
  static constexpr QRgb kSheetColour = 0xFF00C040;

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
  // The brush was dragged through these pixels of the picture.
  void Stroked(const std::vector<QPoint>& pixels);
  // The mouse is over the picture's pixel; (-1, -1) when it left.
  void Pointed(QPoint pixel);
  // A sheet's corner was dragged to this pixel, or moved there by the
  // keyboard's crosshair (the corner nearest it).
  void CornerDragged(int corner, QPoint pixel);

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
  // The marks and the sheet's outline, over the picture.
  void DrawMarks(QPainter& painter) const;
  void DrawCorners(QPainter& painter, std::optional<int> dragged, QPointF to) const;
  // The corner whose handle lies within reach of a point of the canvas.
  std::optional<int> HandleAt(QPointF point) const;
  // The corner nearest a pixel of the picture.
  int NearestCorner(QPoint pixel) const;

  QImage m_image;
  QImage m_transparent;  // with its alpha, or null
  QImage m_mask;         // 1 bit a pixel: tinted or clear
  std::shared_ptr<const trace::Mask> m_maskShown;
  bool m_bOverlay = true;
  double m_dOpacity = 1.0;
  int m_iBrush = 0;
  std::vector<double> m_heights;
  int m_iFirstColumn = 0;
  int m_iBaseline = 0;
  QRect m_region;
  double m_dZoom = 1.0;
  bool m_bFitted = true;
  TCrosshair m_crosshair;
  std::vector<Mark> m_marks;
  std::optional<Corners> m_corners;
};

}  // namespace window
