/*
 * Offers the tracing choices as a toolbar and passes the user's actions on as signals, without
 * changing any options itself. Show works the other way: it sets the controls from the options and
 * the trace result it is given.
 */
#include "TraceBar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRect>
#include <QSignalBlocker>

#include "core/Colour.h"

namespace window {

TTraceBar::TTraceBar(QWidget* parent) : QToolBar("Trace", parent) {
  setObjectName("TraceBar");  // for the remembered window state
  AutoBox = new QCheckBox("&Auto", this);
  AutoBox->setToolTip("Find the plot area and the pen in the picture, take the stroke's "
                      "centre and drop the empty columns at both ends");
  addWidget(AutoBox);
  addSeparator();
  // Alt+D: Alt+E opens the Edit menu.
  auto* edgeLabel = new QLabel("E&dge ", this);
  EdgeBox = new QComboBox(this);
  // The order must match the values of trace::Edge: the index is cast to it when chosen and back
  // in Show.
  EdgeBox->addItems({"Top", "Centre", "Bottom"});
  EdgeBox->setToolTip("Which pixel of the stroke in a column gives its height");
  edgeLabel->setBuddy(EdgeBox);
  addWidget(edgeLabel);
  addWidget(EdgeBox);
  addSeparator();
  WholePictureAction = addAction("Whole Picture");
  WholePictureAction->setShortcut(QKeySequence("Ctrl+Shift+W"));
  WholePictureAction->setToolTip("Trace the whole picture again; drag a rectangle on the "
                                 "picture to trace only that part");
  DarkPixelsAction = addAction("Dark Pixels");
  DarkPixelsAction->setShortcut(QKeySequence("Ctrl+Shift+D"));
  DarkPixelsAction->setToolTip("Trace the pixels darker than the threshold again; click the "
                               "curve on the picture to trace its colour");
  // The keys in the tips too: a tool button shows no shortcut of its own.
  for (QAction* action : {WholePictureAction, DarkPixelsAction})
    action->setToolTip(action->toolTip() + " (" + action->shortcut().toString(QKeySequence::NativeText) + ")");
  PenLabel = new QLabel(this);
  addWidget(PenLabel);

  connect(AutoBox, &QCheckBox::toggled, this, &TTraceBar::AutoToggled);
  // activated comes only from the user's choice, not from setCurrentIndex, so Show needs no
  // blocker for this box.
  connect(EdgeBox, &QComboBox::activated, this,
          [this](int index) { emit EdgeChosen(static_cast<trace::Edge>(index)); });
  connect(WholePictureAction, &QAction::triggered, this, &TTraceBar::WholePicture);
  connect(DarkPixelsAction, &QAction::triggered, this, &TTraceBar::DarkPixels);
}

void TTraceBar::Show(const trace::TraceOptions& options, const trace::TraceResult& traced) {
  // Otherwise setChecked would emit toggled, and AutoToggled would go out as if the user had
  // clicked.
  const QSignalBlocker blockAuto(AutoBox);
  // Checked only when region and pen are both automatic; with just one of them the box is clear,
  // yet that one's action below is enabled.
  AutoBox->setChecked(options.bRegionAuto && options.bPenAuto);
  EdgeBox->setCurrentIndex(static_cast<int>(options.edge));
  // Enabled only while there is a chosen or automatic region to give up.
  WholePictureAction->setEnabled(options.region || options.bRegionAuto);
  DarkPixelsAction->setEnabled(options.pen || options.bPenAuto);
  PenLabel->setText(traced.pen ? "  Pen: " + QString::fromStdString(colour::Format(*traced.pen))
                               : "  Pen: dark pixels");
}

}  // namespace window
