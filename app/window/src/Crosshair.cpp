/*
 * Turns key presses into moves and marks of a crosshair over a picture. Key updates the position,
 * the pending corner or the region and returns an Action, leaving the caller to carry it out.
 */
#include "Crosshair.h"

#include <algorithm>

#include <QKeyEvent>

namespace window {

void TCrosshair::Reset(QSize picture) {
  m_at = QPoint(picture.width() / 2, picture.height() / 2);
  m_corner.reset();
}

TCrosshair::Action TCrosshair::Key(const QKeyEvent& event, QSize picture) {
  // With no pixels the upper bound for clamp would be -1, below its lower bound of 0, which is
  // undefined.
  if (picture.isEmpty()) return Action::kNone;
  const int step = event.modifiers() & Qt::ShiftModifier ? kBigStep : 1;
  QPoint to = m_at;
  switch (event.key()) {
    case Qt::Key_Left: to.rx() -= step; break;
    case Qt::Key_Right: to.rx() += step; break;
    case Qt::Key_Up: to.ry() -= step; break;
    case Qt::Key_Down: to.ry() += step; break;
    case Qt::Key_Space:
      if (!m_corner) {
        m_corner = m_at;
        return Action::kCorner;
      }
      m_region = QRect(*m_corner, m_at).normalized();
      m_corner.reset();
      return Action::kRegion;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return Action::kPen;
    case Qt::Key_C:
      // Only a plain C counts, so Ctrl+C does nothing here.
      if (event.modifiers() & ~Qt::KeypadModifier) return Action::kNone;
      return Action::kHandle;
    case Qt::Key_Escape:
      if (!m_corner) return Action::kNone;
      m_corner.reset();
      return Action::kMoved;
    default:
      return Action::kNone;
  }
  // In a picture 640 wide, Shift+Right from column 635 stops at 639, not 645.
  m_at = QPoint(std::clamp(to.x(), 0, picture.width() - 1),
                std::clamp(to.y(), 0, picture.height() - 1));
  return Action::kMoved;
}

}  // namespace window
