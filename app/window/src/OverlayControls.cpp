/*
 * Builds the toolbar that governs the drawn trace and turns changes of its widgets into two
 * signals. OverlayChanged goes out at each change of visibility or opacity, while ToleranceChosen
 * waits until a drag ends. ShowTolerance goes the other way and sets the slider from outside
 * without a signal.
 */
#include "OverlayControls.h"

#include <cmath>

#include <QAction>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include "core/TraceOptions.h"

namespace window {

namespace {

QSlider* Slider(QWidget* parent, int max, const QString& tip) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setRange(0, max);
  slider->setMinimumWidth(70);
  slider->setMaximumWidth(100);
  slider->setToolTip(tip);
  return slider;
}

}  // namespace

TOverlayControls::TOverlayControls(QWidget* parent) : QToolBar("Overlay", parent) {
  setObjectName("OverlayControls");  // for the remembered window state
  ShowTraceAction = addAction("Show &Trace");
  ShowTraceAction->setCheckable(true);
  ShowTraceAction->setChecked(true);
  ShowTraceAction->setShortcut(QKeySequence("T"));
  ShowTraceAction->setToolTip("Show or hide the traced curve over the picture (T)");
  auto* opacityLabel = new QLabel(" O&pacity ", this);
  OpacitySlider = Slider(this, 100, "How opaque the traced curve is over the picture");
  OpacitySlider->setValue(100);
  opacityLabel->setBuddy(OpacitySlider);
  addWidget(opacityLabel);
  addWidget(OpacitySlider);
  addSeparator();
  ToleranceLabel = new QLabel(this);
  ToleranceSlider = Slider(this, static_cast<int>(trace::kMaxPenTolerance),
                           "How far a pixel's colour may lie from the pen's (CIE76 distance: 2.3 is just "
                           "noticeable, 100 from black to white)");
  ToleranceLabel->setBuddy(ToleranceSlider);
  addWidget(ToleranceLabel);
  addWidget(ToleranceSlider);
  // Runs before the connections below, as the other initial values do, so building the toolbar
  // emits neither signal.
  ShowTolerance(trace::TraceOptions().dPenTolerance);

  const auto overlay = [this] { emit OverlayChanged(ShowTraceAction->isChecked(), Opacity()); };
  connect(ShowTraceAction, &QAction::toggled, this, overlay);
  connect(OpacitySlider, &QSlider::valueChanged, this, overlay);
  connect(ToleranceSlider, &QSlider::valueChanged, this,
          [this](int value) { ToleranceLabel->setText(QString(" Tolera&nce %1 ").arg(value)); });
  // Each trace may take a while on a large picture: one when the slider is
  // let go (or moved by the keyboard), not one per step of a drag.
  connect(ToleranceSlider, &QSlider::sliderReleased, this,
          [this] { emit ToleranceChosen(ToleranceSlider->value()); });
  // actionTriggered comes before the slider takes its new value, so a direct emit would report the
  // old one; the queued call runs from the event loop once value() has changed. SliderMove is left
  // out because a drag is reported on release.
  connect(ToleranceSlider, &QSlider::actionTriggered, this, [this](int action) {
    if (action != QAbstractSlider::SliderMove)
      QMetaObject::invokeMethod(this, [this] { emit ToleranceChosen(ToleranceSlider->value()); }, Qt::QueuedConnection);
  });
}

double TOverlayControls::Opacity() const { return OpacitySlider->value() / 100.0; }

void TOverlayControls::ShowTolerance(double dTolerance) {
  // Blocked signals also silence the handler that writes the label, hence the text set by hand
  // below.
  const QSignalBlocker block(ToleranceSlider);
  ToleranceSlider->setValue(static_cast<int>(std::lround(dTolerance)));
  // Read back from the slider, which limits the value to its range: 7.6 shows as 8, and anything
  // above the range as the maximum.
  ToleranceLabel->setText(QString(" Tolera&nce %1 ").arg(ToleranceSlider->value()));
}

}  // namespace window
