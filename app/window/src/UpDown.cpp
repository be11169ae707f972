/*
 * Arrow clicks and the partner's Up and Down keys both go through Step, which hands its target to
 * SetPosition, where the position is stored, shown and signalled. Text typed into the partner is
 * not read back: the next step counts from m_iPosition and overwrites it.
 */
#include "UpDown.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace window {
namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent), m_pUp(MakeArrow(this, Qt::UpArrow)), m_pDown(MakeArrow(this, Qt::DownArrow)) {
  // Like the platform's up-down control it is stepped by the mouse and
  // through its partner, never by the keyboard focus of its own.
  setFocusPolicy(Qt::NoFocus);
  connect(m_pUp, &QToolButton::clicked, this, [this] { Step(1); });
  connect(m_pDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::SetRange(int iMin, int iMax) {
  m_iMin = iMin;
  // A maximum below the minimum is raised to it, since std::clamp needs ordered limits:
  // SetRange(5, 2) gives 5 .. 5.
  m_iMax = std::max(iMin, iMax);
  SetPosition(m_iPosition);
}

void TUpDown::SetIncrement(int iIncrement) { m_iIncrement = std::max(1, iIncrement); }

void TUpDown::SetPosition(int iPosition) {
  iPosition = std::clamp(iPosition, m_iMin, m_iMax);
  // An unchanged position leaves the partner's text alone and emits nothing, so a step at a limit
  // is silent.
  if (iPosition == m_iPosition) return;
  m_iPosition = iPosition;
  ShowPosition();
  emit PositionChanged(m_iPosition);
}

void TUpDown::SetAssociate(QLineEdit* pEdit) {
  if (m_pAssociate) m_pAssociate->removeEventFilter(this);
  m_pAssociate = pEdit;
  if (m_pAssociate) m_pAssociate->installEventFilter(this);
  ShowPosition();
}

void TUpDown::Step(int iSteps) {
  // In 64 bits: a position near the limits of int must not wrap around.
  const long long target = static_cast<long long>(m_iPosition) +
                           static_cast<long long>(iSteps) * m_iIncrement;
  // Clamped before narrowing to int: from 95 with increment 10 and maximum 100, one step up aims
  // at 105 and lands on 100.
  SetPosition(static_cast<int>(std::clamp<long long>(target, m_iMin, m_iMax)));
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pAssociate && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      Step(key->key() == Qt::Key_Up ? 1 : -1);
      // Consumed here, so the edit box does not act on the arrow key as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TUpDown::resizeEvent(QResizeEvent*) {
  const int half = height() / 2;
  m_pUp->setGeometry(0, 0, width(), half);
  // The lower button takes the odd pixel: a height of 25 splits into 12 and 13.
  m_pDown->setGeometry(0, half, width(), height() - half);
}

void TUpDown::ShowPosition() {
  if (m_pAssociate) m_pAssociate->setText(QString::number(m_iPosition));
}

}  // namespace window
