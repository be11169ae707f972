// An up-down control: two small arrow buttons stepping a position between a
// minimum and a maximum, without wrap-around. Its partner edit box always shows
// the position as decimal text, and the Up and Down keys step the control
// while the partner has the focus.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace window {

class TUpDown : public QWidget {
  Q_OBJECT

public:
  explicit TUpDown(QWidget* parent);

  // Limits of the position; the position is clamped into them.
  void SetRange(int iMin, int iMax);
  int Min() const { return m_iMin; }
  int Max() const { return m_iMax; }
  // Distance of one step, > 0.
  void SetIncrement(int iIncrement);
  int Increment() const { return m_iIncrement; }
  // Clamped into Min .. Max; a change is written into the partner.
  void SetPosition(int iPosition);
  int Position() const { return m_iPosition; }

  // The edit box that shows the position; it receives the text at once.
  void SetAssociate(QLineEdit* pEdit);

  // Moves by iSteps increments (negative: down), stopping at the limits.
  void Step(int iSteps);

signals:
  void PositionChanged(int iPosition);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void ShowPosition();

  QToolButton* m_pUp;
  QToolButton* m_pDown;
  QLineEdit* m_pAssociate = nullptr;
  int m_iMin = 0;
  int m_iMax = 100;
  int m_iIncrement = 1;
  int m_iPosition = 0;
};

}  // namespace window
