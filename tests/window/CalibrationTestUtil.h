// The window calibrated as a user calibrates it: Calibrate Axes, two points
// clicked on each axis, their values typed into the dialog.
#pragma once

#include <array>
#include <string>

#include <QCheckBox>
#include <QLineEdit>
#include <QPoint>
#include <QTest>

#include "CalibrationDialog.h"
#include "MainWindow.h"
#include "PictureView.h"
#include "WindowToolsTest.h"

namespace window_test {

struct Typed {
  std::array<const char*, 4> values;  // at x1, x2, y1, y2
  bool bXLog = false, bYLog = false;
  const char* yUnit = "";
};

// Ctrl+K, the four points clicked, the values typed and Calibrate pressed.
inline void CalibrateByClicks(window::TMainWindow& win, const std::array<QPoint, 4>& picks, const Typed& typed) {
  QTest::keySequence(&win, QKeySequence("Ctrl+K"));
  auto click = [&win](QPoint p) {
    QTest::mouseClick(win.PictureView->Canvas(), Qt::LeftButton, {}, win.PictureView->ToCanvas(p.x(), p.y()).toPoint());
  };
  for (int i = 0; i < 3; ++i) click(picks[static_cast<std::size_t>(i)]);
  // The dialog opens on the fourth point.
  WhenShown<window::TCalibrationDialog>([typed](window::TCalibrationDialog& d) {
    for (int k = 0; k < 2; ++k) {
      d.X.values[static_cast<std::size_t>(k)]->setText(typed.values[static_cast<std::size_t>(k)]);
      d.Y.values[static_cast<std::size_t>(k)]->setText(typed.values[static_cast<std::size_t>(k) + 2]);
    }
    d.X.log->setChecked(typed.bXLog);
    d.Y.log->setChecked(typed.bYLog);
    d.Y.unit->setText(typed.yUnit);
    d.accept();
    if (d.isVisible()) d.reject();  // refused: the message was shown
  });
  click(picks[3]);
  // The window's shortcuts again once the dialog has gone.
  win.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&win));
}

}  // namespace window_test
