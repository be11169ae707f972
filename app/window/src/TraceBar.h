// The tool bar for picking the curve by hand where the automatic choice gets
// it wrong: Auto, the edge, back to the whole picture, back to dark pixels,
// and the pen in use. The region and the pen themselves are picked on the
// picture (a dragged rectangle, a clicked pixel).
#pragma once

#include <QToolBar>

#include "core/TraceOptions.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QRect;

namespace window {

class TTraceBar : public QToolBar {
  Q_OBJECT

public:
  explicit TTraceBar(QWidget* parent);

  // Shows the options and what the last trace used.
  void Show(const trace::TraceOptions& options, const trace::TraceResult& traced);

  QCheckBox* AutoBox;
  QComboBox* EdgeBox;
  QAction* WholePictureAction;
  QAction* DarkPixelsAction;
  QLabel* PenLabel;

signals:
  void AutoToggled(bool bOn);
  void EdgeChosen(trace::Edge edge);
  void WholePicture();
  void DarkPixels();
};

}  // namespace window
