// How the trace is shown over the picture and how far a colour may lie from
// the pen: the overlay shown or hidden (T), its opacity, so that the stroke
// it traced can be seen beneath it, and the pen tolerance of the trace.
#pragma once

#include <QToolBar>

class QAction;
class QLabel;
class QSlider;

namespace window {

class TOverlayControls : public QToolBar {
  Q_OBJECT

public:
  explicit TOverlayControls(QWidget* parent);

  QAction* ShowTraceAction;  // T
  QSlider* OpacitySlider;    // percent
  QSlider* ToleranceSlider;  // the CIE76 distance, 0 .. 100
  QLabel* ToleranceLabel;

  // 0 .. 1.
  double Opacity() const;
  // Shows the tolerance in use without telling it back.
  void ShowTolerance(double dTolerance);

signals:
  void OverlayChanged(bool bVisible, double dOpacity);
  // The slider was let go at a new tolerance.
  void ToleranceChosen(double dTolerance);
};

}  // namespace window
