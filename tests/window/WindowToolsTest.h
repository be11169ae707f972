// What the tests of the window's tools share: a chart of two anti-aliased
// series, a curve with a stray block above it, the command line as the
// reference, and the window driven by ticks, drags and saves.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "CurvesPanel.h"
#include "DrawTestUtil.h"
#include "ExportDialog.h"
#include "Loupe.h"
#include "MainWindowTest.h"
#include "MaskBrush.h"
#include "OverlayControls.h"
#include "core/Trace.h"
#include "io/EnvelopeFile.h"

namespace window_test {

inline const std::uint32_t kBlue = drawing::Rgb(31, 119, 180), kOrange = drawing::Rgb(255, 127, 14);
inline double BlueRow(double x) { return 70 + 8 * std::sin(x / 11.0); }

// Two series in a box, anti-aliased: orange above (curve 1), blue below
// (curve 2), as imgenv curves numbers them.
inline Picture Chart() {
  drawing::Drawing d(160, 100);
  d.Frame(8, 4, 155, 92, drawing::kBlack);
  d.Curve(BlueRow, 12, 151, 2.5, kBlue);
  d.Curve([](double x) { return 30 + 8 * std::sin(x / 13.0); }, 12, 151, 2.5, kOrange);
  return {d.w, d.h, d.px};
}

// A rising curve and, above it in rows 5 .. 8 of columns 20 .. 35, a stray
// block that the plain trace takes for the curve there.
inline Picture Stray(bool bStray) {
  Picture p = Curve(60, 40, [](int x) { return 39 - x / 2; });
  if (bStray)
    for (int y = 5; y <= 8; ++y)
      for (int x = 20; x <= 35; ++x) p.At(x, y) = kBlack;
  return p;
}

struct Saved {
  std::vector<double> values;
  double dOrigin = 0.0;
};

inline Saved Read(const std::string& path) {
  io::EnvelopeFile file = io::ReadEnvelopeFile(path);
  return {Values(file.values), file.header.GetOrigin()};
}

// Runs `imgenv ARGS` in the test folder; its exit code.
inline int Imgenv(const std::string& args) {
  const std::string command = "cd '" + TempPath("") + "' && '" + IMGENV_BINARY + "' " + args + " >/dev/null 2>&1";
  return std::system(command.c_str());
}

// Runs work on the modal dialog of type D once it is shown.
template <class D, class Work>
void WhenShown(Work work) {
  QTimer::singleShot(0, [work] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    work(*dialog);
  });
}

// The second column of a CSV export, one value per line.
inline std::vector<double> CsvValues(const std::string& csv) {
  std::vector<double> values;
  std::istringstream lines(csv);
  std::string line;
  while (std::getline(lines, line))
    if (const std::size_t comma = line.find(','); comma != std::string::npos && std::isdigit(line[0]))
      values.push_back(std::stod(line.substr(comma + 1)));
  return values;
}

class WindowTools : public MainWindowTest {
protected:
  Saved SaveAs(const std::string& name) {
    answers.push_back(QString::fromStdString(TempPath(name)));
    Key(QKeySequence("Ctrl+S"));
    return Read(TempPath(name));
  }

  void Tick(int row, bool bOn) {
    win->CurvesPanel->List->item(row)->setCheckState(bOn ? Qt::Checked : Qt::Unchecked);
  }

  void Drag(QPoint from, QPoint to) {
    QWidget* canvas = View().Canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, View().ToCanvas(from.x(), from.y()).toPoint());
    for (int k = 1; k <= 4; ++k) {
      const QPoint at = from + (to - from) * k / 4;
      QTest::mouseMove(canvas, View().ToCanvas(at.x(), at.y()).toPoint());
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, View().ToCanvas(to.x(), to.y()).toPoint());
  }

  void TearDown() override {
    for (const char* name : {"chart.bmp", "chart.env", "chart-cli-1.env", "chart-cli-2.env", "chart-1.csv",
                             "chart-2.csv", "stray.bmp", "stray.env", "stray.mask.png", "stray-cli.env"})
      std::remove(TempPath(name).c_str());
  }
};


}  // namespace window_test
