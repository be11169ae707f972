// The main window driven offscreen, as a new start of the program shows it,
// with the dialogs and message boxes answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include "Form1.h"
#include "MainWindow.h"
#include "PictureView.h"
#include "WindowTestUtil.h"

namespace window_test {

using window::TMainWindow;
using window::TPictureView;
namespace fs = std::filesystem;


// A curve from the bottom left to the top right: 40 columns, heights 1 .. 40.
inline Picture Ramp() {
  return Curve(40, 40, [](int x) { return 39 - x; });
}

// A grey curve (luminance 0.4375) at rows 2 .. 4, a black one at row 15.
inline Picture TwoCurves() {
  Picture p = Curve(30, 20, [](int) { return 15; });
  for (int x = 0; x < 30; ++x) p.At(x, 2 + x % 3) = kGrey;
  return p;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Long enough for any trace of the tests' pictures.
constexpr int kTraceWaitMs = 60000;

class MainWindowTest : public testing::Test, public Seams {
protected:
  void SetUp() override {
    QSettings().clear();
    Open();
  }

  // A new window, as at a new start of the program.
  void Open() {
    win = std::make_unique<TMainWindow>();
    // Each trace shown before the next step, however loaded the machine.
    win->Form->SetInlineTraceWait(kTraceWaitMs);
    // One size on every test screen, however small: the same zoom to fit.
    win->resize(680, 660);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
  }

  // Keys go to the window as a user's do, to the active window: a dialog
  // shown and gone meanwhile (a slow picture's progress) may have taken the
  // activation with it, and the window's shortcuts then see no key.
  void Key(QKeySequence keys) {
    if (!win->isActiveWindow()) {
      win->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }
    QTest::keySequence(win.get(), keys);
  }

  // Opens path through Ctrl+O and the open dialog.
  void OpenByShortcut(const std::string& path) {
    answers.push_back(QString::fromStdString(path));
    Key(QKeySequence("Ctrl+O"));
  }

  TForm1& Form() { return *win->Form; }
  TPictureView& View() { return *win->PictureView; }

  // The picture view as painted, in device pixels.
  QImage Canvas() {
    return View().Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The colour shown at the centre of the picture's pixel (x, y).
  QRgb CanvasPixel(const QImage& canvas, int x, int y) {
    return canvas.pixel((View().ToCanvas(x, y) * canvas.devicePixelRatio()).toPoint());
  }

  // The plot the form should show for its trace, controls and axis.
  QImage ExpectedPlot() {
    blk::Block envelope = Envelope(Form().Trace(), Form().RangeEdit->text().toDouble(),
                              Form().LogCheckBox->isChecked());
    if (Form().DecibelAxis() && Form().LogCheckBox->isChecked()) envelope.PowerToDb();
    return DrawnByBlock(envelope, RasterSize(Form()));
  }

  std::string Title() const { return win->windowTitle().toStdString(); }
  // The title while the picture at path is loaded: its name, and Qt's mark for
  // the asterisk while unsaved.
  static std::string TitleOf(const std::string& path) {
    return fs::path(path).filename().string() + "[*] - Image import";
  }

  std::unique_ptr<TMainWindow> win;
};

}  // namespace window_test
