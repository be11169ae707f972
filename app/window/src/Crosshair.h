// The picture by keyboard: a crosshair on one of its pixels, moved by the
// arrow keys (ten pixels a step with Shift). Space marks a corner of the
// region and, pressed again, the opposite corner; Enter picks the pen under
// the crosshair; Escape lets go of a marked corner. C moves the nearest
// handle over the picture (a sheet's corner) to the crosshair. A click on
// the picture moves the crosshair to the pixel clicked.
#pragma once

#include <optional>

#include <QPoint>
#include <QRect>
#include <QSize>

class QKeyEvent;

namespace window {

class TCrosshair {
public:
  enum class Action { kNone, kMoved, kCorner, kRegion, kPen, kHandle };

  // What the key did to the crosshair over a picture of the given size.
  Action Key(const QKeyEvent& event, QSize picture);

  // A new picture: the crosshair at its centre, no corner.
  void Reset(QSize picture);
  // A pixel clicked: the keyboard goes on from there.
  void MoveTo(QPoint pixel) { m_at = pixel; }

  QPoint At() const { return m_at; }
  // The first corner marked, until the region is complete.
  const std::optional<QPoint>& Corner() const { return m_corner; }
  // The region of the last two corners.
  const QRect& Region() const { return m_region; }

  static constexpr int kBigStep = 10;

private:
  QPoint m_at;
  std::optional<QPoint> m_corner;
  QRect m_region;
};

}  // namespace window
