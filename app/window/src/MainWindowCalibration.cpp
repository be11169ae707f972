// The chart's axes calibrated in the window as trace --x-axis/--y-axis
// calibrates them: two points clicked on each axis (or set by the keyboard's
// crosshair) and their values typed, or the axes read from the picture by
// the reader of trace --axes auto. The calibration is one of the trace's
// settings: undone and redone with the rest, and gone with the picture.
#include <array>
#include <iterator>
#include <new>
#include <tuple>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

#include "CalibrationDialog.h"
#include "Form1.h"
#include "MainWindow.h"
#include "MaskBrush.h"
#include "MessageBox.h"
#include "PictureView.h"
#include "axes/ReadAxes.h"

namespace window {
namespace {

// What to click next, for each point in turn.
constexpr const char* kPrompts[] = {
    "Calibrate axes: click x1, a point of the x axis whose value you know (Escape cancels)",
    "Calibrate axes: click x2, another point of the x axis",
    "Calibrate axes: click y1, a point of the y axis whose value you know",
    "Calibrate axes: click y2, another point of the y axis",
};
constexpr const char* kPickNames[] = {"x1", "x2", "y1", "y2"};

QString Value(double value, const std::string& unit) {
  const QString text = QString::number(value, 'g', 6);
  return unit.empty() ? text : text + " " + QString::fromStdString(unit);
}

// The options of the command line that calibrate as c does.
QString AxesOptions(const core::Calibration& c) {
  return QString::fromStdString("--x-axis " + c.x->Text() + " --y-axis " + c.y->Text());
}

}  // namespace

void TMainWindow::CreateCalibration() {
  ChartBar = new QToolBar("Chart", this);
  ChartBar->setObjectName("ChartBar");
  // Beside the trace's own bar; the mask's and the overlay's on a row below:
  // one row would hide most of them in a window of the form's width.
  insertToolBar(MaskBrush, ChartBar);
  insertToolBarBreak(MaskBrush);
  CalibrateAction = ChartMenu->addAction("&Calibrate Axes...", this, &TMainWindow::StartCalibration);
  CalibrateAction->setShortcut(QKeySequence("Ctrl+K"));
  CalibrateAction->setToolTip("Click two points on each axis and type their values");
  ReadAxesAction = ChartMenu->addAction("&Read Axes", this, &TMainWindow::ReadAxes);
  ReadAxesAction->setShortcut(QKeySequence("Ctrl+Shift+K"));
  ReadAxesAction->setToolTip("Read the axes from the chart's tick labels");
  ClearCalibrationAction = ChartMenu->addAction("C&lear Calibration", this,
                                                [this] { Form->SetCalibration({}); });
  ClearCalibrationAction->setShortcut(QKeySequence("Ctrl+Shift+L"));
  ClearCalibrationAction->setToolTip("The envelope in the picture's pixels again");
  ClearCalibrationAction->setEnabled(false);
  CancelPicksAction = new QAction("Cancel Calibration", this);
  CancelPicksAction->setShortcut(QKeySequence(Qt::Key_Escape));
  CancelPicksAction->setEnabled(false);
  connect(CancelPicksAction, &QAction::triggered, this, [this] {
    CancelCalibration();
    statusBar()->showMessage(m_status);
  });
  addAction(CancelPicksAction);
  for (QAction* action : {CalibrateAction, ReadAxesAction, ClearCalibrationAction}) {
    action->setToolTip(action->toolTip() + " (" + action->shortcut().toString(QKeySequence::NativeText) + ")");
    ChartBar->addAction(action);
  }
}

bool TMainWindow::MayCalibrate(const QString& what) {
  if (!Form->Picture()) {
    ShowMessage(this, Severity::Information, AppTitle(), "There is no chart to " + what + " yet: load a picture first.");
    return false;
  }
  // The axes lie in the picture's own pixels; a flattened sheet is traced
  // in other columns and rows.
  if (Form->Options().sheet || Form->Options().bSheetAuto) {
    ShowMessage(this, Severity::Information, AppTitle(),
                "The axes are read from the picture as it is: turn Flatten Sheet off to " + what + ".");
    return false;
  }
  return true;
}

void TMainWindow::StartCalibration() {
  if (!MayCalibrate("calibrate")) return;
  m_picks.clear();
  m_bPicking = true;
  m_statusBeforePicks = m_status;
  CancelPicksAction->setEnabled(true);
  ShowCalibration();
  Prompt(kPrompts[0]);
}

void TMainWindow::Prompt(const QString& prompt) {
  // The line the hover gives back: the prompt stays while the points are picked.
  m_status = prompt;
  statusBar()->showMessage(m_status);
}

void TMainWindow::CancelCalibration() {
  if (m_bPicking) m_status = m_statusBeforePicks;
  m_bPicking = false;
  m_picks.clear();
  CancelPicksAction->setEnabled(false);
  ShowCalibration();
}

void TMainWindow::Pick(QPoint pixel) {
  m_picks.push_back(pixel);
  ShowCalibration();
  if (m_picks.size() < std::size(kPrompts)) {
    Prompt(kPrompts[m_picks.size()]);
    return;
  }
  const std::array<QPoint, 4> picks{m_picks[0], m_picks[1], m_picks[2], m_picks[3]};
  CancelCalibration();
  statusBar()->showMessage(m_status);
  TCalibrationDialog dialog(this, picks, Form->Calibration());
  if (dialog.exec() != QDialog::Accepted) return;
  QString why;
  const std::optional<core::Calibration> calibration = dialog.Calibration(&why);
  Form->SetCalibration(*calibration);  // the dialog accepts only one it can give
  m_status = "calibrated: " + AxesOptions(*calibration);
  statusBar()->showMessage(m_status);
}

void TMainWindow::ReadAxes() {
  if (!MayCalibrate("read the axes")) return;
  const std::string shown = m_pictureName.toStdString();
  std::string error;
  core::Calibration calibration;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // In the words of trace --axes auto.
  try {
    calibration = axes::ReadAxes(*Form->Picture());
    if (calibration.x->bLog)
      error = shown + ": --axes auto: the x axis is logarithmic; an envelope's time steps evenly";
  } catch (const std::bad_alloc&) {
    error = shown + ": not enough memory";
  } catch (const axes::MissingData& e) {
    error = e.what();
  } catch (const axes::Unreadable& e) {
    error = shown + ": " + e.what();
  }
  QApplication::restoreOverrideCursor();
  if (!error.empty()) {
    m_status = QString::fromStdString(error);
    statusBar()->showMessage(m_status);
    ShowMessage(this, Severity::Error, AppTitle(), m_status);
    return;
  }
  Form->SetCalibration(calibration);
  m_status = m_pictureName + ": " + AxesOptions(calibration);
  statusBar()->showMessage(m_status);
}

void TMainWindow::ShowCalibration() {
  std::vector<TPictureView::Mark> marks;
  using Kind = TPictureView::Mark::Kind;
  if (m_bPicking) {
    for (std::size_t i = 0; i < m_picks.size(); ++i) marks.push_back({Kind::kPoint, m_picks[i], kPickNames[i]});
  } else {
    const core::Calibration& c = Form->Calibration();
    if (c.x)
      for (const auto& [pixel, value, name] : {std::tuple{c.x->dPixel1, c.x->dValue1, "x1"},
                                              std::tuple{c.x->dPixel2, c.x->dValue2, "x2"}})
        marks.push_back({Kind::kColumn, QPointF(pixel, 0), QString(name) + " = " + Value(value, c.xUnit)});
    if (c.y)
      for (const auto& [pixel, value, name] : {std::tuple{c.y->dPixel1, c.y->dValue1, "y1"},
                                              std::tuple{c.y->dPixel2, c.y->dValue2, "y2"}})
        marks.push_back({Kind::kRow, QPointF(0, pixel), QString(name) + " = " + Value(value, c.yUnit)});
  }
  PictureView->SetMarks(std::move(marks));
  ClearCalibrationAction->setEnabled(Form->Calibration().x || Form->Calibration().y);
}

}  // namespace window
