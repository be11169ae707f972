// "Export envelope": the format of another tool and its options, the number
// of points and the duration, as the command line's export takes them.
#pragma once

#include <QDialog>

#include "export/Choice.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace window {

class TExportDialog : public QDialog {
  Q_OBJECT

public:
  explicit TExportDialog(QWidget* parent);

  // What the controls choose; its format is named (choice.format).
  exports::ExportChoice Choice() const;
  exports::Format Format() const;
  // Selects a format and enables the options that belong to it.
  void SetFormat(exports::Format format);

  QComboBox* FormatBox;
  QSpinBox* PointsBox;       // 1, its minimum: every value
  QCheckBox* DurationCheck;  // off: the envelope's own axis
  QDoubleSpinBox* DurationBox;
  QSpinBox* RateBox;
  QCheckBox* NormaliseCheck;
  QCheckBox* AmplitudeCheck;
  QComboBox* TableSizeBox;
  QDoubleSpinBox* MaxErrorBox;  // percent of the value range
  QSpinBox* SegmentsBox;        // 0: as few as the error allows
  QComboBox* StyleBox;

private:
  void EnableOptions();
};

}  // namespace window
