// "Calibrate Axes": the values at the two points picked on each axis of the
// chart, whether the axis is logarithmic and its unit, read into the
// calibration trace --x-axis/--y-axis takes, by the same rules.
#pragma once

#include <array>
#include <optional>

#include <QDialog>
#include <QPoint>
#include <QString>

#include "core/Calibration.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace window {

class TCalibrationDialog : public QDialog {
  Q_OBJECT

public:
  // picks: x1, x2 on the x axis, y1, y2 on the y axis, in picture pixels; the
  // values of an earlier calibration shown where it had them.
  TCalibrationDialog(QWidget* parent, const std::array<QPoint, 4>& picks, const core::Calibration& earlier);

  // The calibration the controls give; nullopt with the reason, in the
  // command line's words, in *pWhy.
  std::optional<core::Calibration> Calibration(QString* pWhy) const;

  struct Axis {
    std::array<QLineEdit*, 2> values;
    std::array<QSpinBox*, 2> pixels;  // the column (x) or row (y) of each point
    QCheckBox* log;
    QLineEdit* unit;
  };
  Axis X, Y;

  void accept() override;
};

}  // namespace window
