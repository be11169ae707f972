// The window as an editor: every change of the trace undone and redone, no
// change lost on the way out, the trace's warnings in the command line's
// words, the picture by keyboard, and traces again in the background.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QListWidget>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>

#include "CalibrationDialog.h"
#include "CalibrationTestUtil.h"
#include "CurvesPanel.h"
#include "ExportDialog.h"
#include "MainWindowTest.h"
#include "MaskBrush.h"
#include "OverlayControls.h"
#include "PlotOverlay.h"
#include "ToneDialog.h"
#include "TraceBar.h"
#include "UndoCommands.h"
#include "UpDown.h"

using namespace window_test;

namespace {

// What a change of the trace can alter: the settings, the trace, the plot.
struct State {
  window::TTraceSettings settings;
  std::vector<double> trace;
  QImage plot;
  QString note;  // shown instead of a plot
  QRect region;

  bool operator==(const State& o) const {
    return settings == o.settings && trace == o.trace && plot == o.plot && note == o.note &&
           region == o.region;
  }
};

class WindowEditor : public MainWindowTest {
protected:
  State Now() {
    const QString note = Form().Image1->Note();
    return {Form().Settings(), Values(Form().Trace()), note.isEmpty() ? Shown(Form()) : QImage(),
            note, View().Region()};
  }

  void Drag(QPoint from, QPoint to) {
    QWidget* canvas = View().Canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, View().ToCanvas(from.x(), from.y()).toPoint());
    QTest::mouseMove(canvas, View().ToCanvas(to.x(), to.y()).toPoint());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, View().ToCanvas(to.x(), to.y()).toPoint());
  }
  void ClickPixel(int x, int y) {
    QTest::mouseClick(View().Canvas(), Qt::LeftButton, {}, View().ToCanvas(x, y).toPoint());
  }
  void ClickLog() { QTest::mouseClick(Form().LogCheckBox, Qt::LeftButton, {}, QPoint(6, 8)); }
  void TypeThreshold(const QString& text) {
    Form().ThreshEdit->setFocus();
    Form().ThreshEdit->selectAll();
    QTest::keyClicks(Form().ThreshEdit, text);
    QTest::keyClick(Form().ThreshEdit, Qt::Key_Return);
  }
  // A change to keep: the Log switch off.
  void Change() {
    ClickLog();
    ASSERT_TRUE(win->isWindowModified());
  }
};

// Each kind of change, made as the user makes it, then undone and redone.
TEST_F(WindowEditor, EveryChangeOfTheTraceIsUndoneAndRedone) {
  struct Case {
    const char* name;  // as the Edit menu names it
    std::function<void()> before;  // a state the change alters
    std::function<void()> change;
  };
  const auto nothing = [] {};
  const Case cases[] = {
      {"Region", nothing, [this] { Drag({4, 10}, {23, 19}); }},
      {"Pen", nothing, [this] { ClickPixel(7, 15); }},
      {"Threshold", nothing, [this] { TypeThreshold("0.3"); }},
      {"Edge", nothing,
       [this] {
         win->TraceBar->EdgeBox->setCurrentIndex(2);
         emit win->TraceBar->EdgeBox->activated(2);
       }},
      {"Settings", nothing, [this] { win->TraceBar->AutoBox->click(); }},
      {"Region", [this] { Drag({4, 10}, {23, 19}); },
       [this] { win->TraceBar->WholePictureAction->trigger(); }},
      {"Pen", [this] { ClickPixel(7, 15); },
       [this] { win->TraceBar->DarkPixelsAction->trigger(); }},
      {"Log", nothing, [this] { ClickLog(); }},
      {"Range", nothing,
       [this] {
         Form().RangeEdit->setFocus();
         QTest::keyClick(Form().RangeEdit, Qt::Key_Down);
       }},
      {"Calibration", nothing,
       [this] { CalibrateByClicks(*win, {QPoint(2, 19), QPoint(27, 19), QPoint(0, 15), QPoint(0, 2)}, {{"0", "1", "0", "5"}}); }},
      {"Sheet", nothing, [this] { Key(QKeySequence("Ctrl+Shift+F")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenByShortcut(WriteBmp("undo.bmp", TwoCurves()));
    c.before();
    const State before = Now();
    c.change();
    const State after = Now();
    ASSERT_FALSE(after == before);
    EXPECT_EQ(win->History->Stack()->undoText(), c.name);
    EXPECT_EQ(win->UndoAction->text(), QString("&Undo ") + c.name);
    Key(QKeySequence("Ctrl+Z"));
    EXPECT_TRUE(Now() == before);
    Key(QKeySequence("Ctrl+Shift+Z"));
    EXPECT_TRUE(Now() == after);
    Key(QKeySequence("Ctrl+Z"));
    // The next picture replaces a change made before this one.
    if (win->isWindowModified()) unsaved.push_back(window::Unsaved::kDiscard);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(WindowEditor, ANewPictureStartsANewHistory) {
  OpenByShortcut(WriteBmp("history-first.bmp", TwoCurves()));
  ClickPixel(7, 15);
  ASSERT_TRUE(win->UndoAction->isEnabled());
  unsaved.push_back(window::Unsaved::kDiscard);
  OpenByShortcut(WriteBmp("history-second.bmp", Ramp()));
  EXPECT_FALSE(win->UndoAction->isEnabled());
  Key(QKeySequence("Ctrl+Z"));
  EXPECT_FALSE(Form().Options().pen.has_value());
}

// Quit, Close and Open with a change ask; Cancel keeps everything, Save
// saves first, Discard lets the change go.
TEST_F(WindowEditor, LeavingAChangeAsksFirst) {
  struct Road {
    const char* name;
    std::function<void()> leave;
    std::function<bool()> left;  // the picture was let go
  };
  const std::string next = WriteBmp("ask-next.bmp", Ramp());
  const Road roads[] = {
      {"Quit", [this] { Key(QKeySequence("Ctrl+Q")); },
       [this] { return !win->isVisible(); }},
      {"Exit", [this] { QTest::mouseClick(Form().ExitButton, Qt::LeftButton); },
       [this] { return !win->isVisible(); }},
      {"Close", [this] { Key(QKeySequence("Ctrl+W")); },
       [this] { return Form().Picture() == nullptr; }},
      {"Open",
       [&] {
         // The dialog comes after the question, and only if it lets go.
         answers.push_back(QString::fromStdString(next));
         Key(QKeySequence("Ctrl+O"));
         if (!answers.empty()) answers.clear();
       },
       [this] { return Form().Picture()->Width() == 40; }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    for (const window::Unsaved answer :
         {window::Unsaved::kCancel, window::Unsaved::kSave, window::Unsaved::kDiscard}) {
      if (!win->isVisible()) Open();
      const std::string picture = WriteBmp("ask.bmp", TwoCurves());
      unsaved.push_back(window::Unsaved::kDiscard);  // a change left by the last round
      OpenByShortcut(picture);
      unsaved.clear();
      questions.clear();
      Change();
      const std::string out = TempPath("ask.env");
      if (answer == window::Unsaved::kSave) answers.push_back(QString::fromStdString(out));
      const std::vector<double> changed =
          Values(Envelope(Form().Trace(), 60, Form().LogCheckBox->isChecked()));
      unsaved.push_back(answer);
      road.leave();
      ASSERT_EQ(questions.size(), 1u);
      EXPECT_TRUE(questions[0].contains("ask.bmp")) << questions[0].toStdString();
      EXPECT_EQ(road.left(), answer != window::Unsaved::kCancel);
      if (answer == window::Unsaved::kSave) {
        EXPECT_EQ(ReadEnvelope(out), changed);
        std::remove(out.c_str());
      }
      if (answer == window::Unsaved::kCancel) {
        EXPECT_TRUE(win->isWindowModified());
      }
    }
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(WindowEditor, CloseKeepsTheWindowAndForgetsThePicture) {
  OpenByShortcut(WriteBmp("closed.bmp", Ramp()));
  Key(QKeySequence("Ctrl+W"));
  EXPECT_TRUE(win->isVisible());
  EXPECT_EQ(Form().Picture(), nullptr);
  EXPECT_EQ(Form().Trace().GetSize(), 0);
  EXPECT_EQ(Title(), "Image import");
  EXPECT_TRUE(win->Summary->text().isEmpty());
  EXPECT_EQ(Shown(Form()), Blank(RasterSize(Form())));
  EXPECT_TRUE(questions.empty()) << "nothing was changed";
  // Nothing to save or export now, and they say so.
  Key(QKeySequence("Ctrl+S"));
  Key(QKeySequence("Ctrl+E"));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].second, "There is nothing to save yet: load a picture first.");
  EXPECT_EQ(messages[1].second, "There is nothing to export yet: load a picture first.");
  // The next picture opens as in a new window.
  OpenByShortcut(WriteBmp("after-close.bmp", Ramp()));
  EXPECT_EQ(Form().Trace().GetSize(), 40);
  EXPECT_FALSE(win->isWindowModified());
}

// The words `imgenv trace` writes on standard error for the same picture,
// without its "imgenv trace: PATH: ".
std::vector<std::string> CommandLineMessages(const std::string& picture) {
  const std::string err = TempPath("cli.err"), out = TempPath("cli.env");
  const std::string command = std::string(IMGENV_BINARY) + " trace '" + picture + "' -o '" + out +
                              "' 2>'" + err + "' >/dev/null";
  std::system(command.c_str());
  std::vector<std::string> lines;
  std::istringstream in(ReadAll(err));
  const std::string prefix = "imgenv trace: " + picture + ": ";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
  std::remove(err.c_str());
  std::remove(out.c_str());
  return lines;
}

TEST_F(WindowEditor, TheTracesWarningsAndFailuresAreTheCommandLines) {
  Picture frame = Curve(30, 20, [](int) { return 12; });
  for (int x = 0; x < 30; ++x) frame.At(x, 0) = kBlack;
  const Picture blank = Curve(30, 20, [](int) { return 0; }, kWhite);
  for (const auto& [name, picture] : {std::pair{"warned.bmp", frame}, std::pair{"blank.bmp", blank}}) {
    SCOPED_TRACE(name);
    const std::string path = WriteBmp(name, picture);
    const std::vector<std::string> cli = CommandLineMessages(path);
    ASSERT_EQ(cli.size(), 1u);
    OpenByShortcut(path);
    const QString expected = QString(name) + ": " + QString::fromStdString(cli[0]);
    EXPECT_EQ(win->statusBar()->currentMessage(), expected);
    EXPECT_EQ(win->PlotOverlay->Note(), expected);
  }
  // A trace without a warning takes the note away.
  OpenByShortcut(WriteBmp("clean.bmp", Ramp()));
  EXPECT_TRUE(win->PlotOverlay->Note().isEmpty());
}

TEST_F(WindowEditor, TabGoesInTheOrderOnScreen) {
  OpenByShortcut(WriteBmp("tabs.bmp", Ramp()));
  std::vector<QWidget*> expected = {win->TraceBar->AutoBox, win->TraceBar->EdgeBox};
  // The tool bars' row below, as far as the window's width shows it.
  const std::vector<QWidget*> below = {win->MaskBrush->SizeBox, win->OverlayControls->OpacitySlider,
                                       win->OverlayControls->ToleranceSlider};
  for (QWidget* w : below)
    if (w->isVisibleTo(win.get())) expected.push_back(w);
  const std::vector<QWidget*> rest = {win->PictureView, win->CurvesPanel->List,
                                      // The form's strip in the form's own order.
                                      Form().LoadButton, Form().SaveButton, Form().ExitButton, Form().ThreshEdit,
                                      Form().LogCheckBox, Form().RangeEdit};
  expected.insert(expected.end(), rest.begin(), rest.end());
  ASSERT_GE(expected.size(), 11u) << "the brush's size at least is shown";
  win->TraceBar->AutoBox->setFocus();
  std::vector<QWidget*> visited;
  for (std::size_t i = 0; i <= expected.size(); ++i) {
    visited.push_back(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  std::vector<QWidget*> round = expected;
  round.push_back(expected.front());
  EXPECT_EQ(visited, round);
}

// Arrows, Space at two corners, Enter: the region and the pen by keyboard,
// saved as the command line traces them.
TEST_F(WindowEditor, TheCrosshairSetsTheRegionAndPicksThePen) {
  const std::string picture = WriteBmp("keyboard.bmp", TwoCurves());
  OpenByShortcut(picture);
  View().setFocus();
  QWidget* view = win->PictureView;
  ASSERT_EQ(View().Crosshair().At(), QPoint(15, 10));  // the centre of 30 x 20
  QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);   // 5, 10
  for (int i = 0; i < 2; ++i) QTest::keyClick(view, Qt::Key_Right);  // 7, 10
  QTest::keyClick(view, Qt::Key_Space);
  QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);  // 17, 10
  for (int i = 0; i < 30; ++i) QTest::keyClick(view, Qt::Key_Down);  // 17, 19 at the edge
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_EQ(View().Region(), QRect(7, 10, 11, 10));
  for (int i = 0; i < 4; ++i) QTest::keyClick(view, Qt::Key_Up);  // 17, 15: the black curve
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(Form().Options().pen, kBlack);

  const std::string out = TempPath("keyboard.env"), cli = TempPath("keyboard-cli.env");
  answers.push_back(QString::fromStdString(out));
  Key(QKeySequence("Ctrl+S"));
  const std::string command = std::string(IMGENV_BINARY) + " trace '" + picture + "' -o '" + cli +
                              "' --region 7,10,11,10 --pen '#000000' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadAll(out), ReadAll(cli));
  std::remove(out.c_str());
  std::remove(cli.c_str());
  // Escape lets go of a corner; the region stays.
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_TRUE(View().Crosshair().Corner().has_value());
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(View().Crosshair().Corner().has_value());
  EXPECT_EQ(View().Region(), QRect(7, 10, 11, 10));
}

TEST_F(WindowEditor, TheToolBarsActionsHaveShortcuts) {
  OpenByShortcut(WriteBmp("toolkeys.bmp", TwoCurves()));
  Drag({4, 10}, {23, 19});
  ClickPixel(7, 15);
  Key(QKeySequence("Ctrl+Shift+W"));
  EXPECT_FALSE(Form().Options().region.has_value());
  Key(QKeySequence("Ctrl+Shift+D"));
  EXPECT_FALSE(Form().Options().pen.has_value());
  EXPECT_EQ(View().Region(), QRect(0, 0, 30, 20));
}

// The accelerators a window offers at once: its buttons, its labels'
// buddies, its menu bar.
std::vector<QChar> Accelerators(QWidget& w) {
  std::vector<QChar> keys;
  const auto add = [&](const QString& text) {
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (!key.isEmpty()) keys.push_back(QChar(key[0].key()));
  };
  // Not those of the window's own dialogs.
  for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
    if (b->window() == &w) add(b->text());
  for (QLabel* l : w.findChildren<QLabel*>())
    if (l->buddy() && l->window() == &w) add(l->text());
  for (QMenuBar* bar : w.findChildren<QMenuBar*>())
    for (QAction* a : bar->actions()) add(a->text());
  return keys;
}

TEST_F(WindowEditor, EveryWindowHasUniqueAltKeys) {
  window::TExportDialog exportDialog(win.get());
  window::TToneDialog tone(win.get(), {{1.0, 2.0}, 0.0, 1.0}, {});
  window::TCalibrationDialog calibration(win.get(), {}, {});
  for (QWidget* w : std::vector<QWidget*>{win.get(), &exportDialog, &tone, &calibration}) {
    const std::vector<QChar> keys = Accelerators(*w);
    const std::set<QChar> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size())
        << w->metaObject()->className() << ": " << QString(keys.data(), qsizetype(keys.size())).toStdString();
  }
  // Every button of a dialog has one, Cancel and Close too.
  for (QWidget* w : std::vector<QWidget*>{&exportDialog, &tone, &calibration})
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
      EXPECT_FALSE(QKeySequence::mnemonic(b->text()).isEmpty())
          << w->metaObject()->className() << ": " << b->text().toStdString();
  // Alt+E in the Export dialog is Export.
  EXPECT_EQ(QKeySequence::mnemonic(
                exportDialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->text()),
            QKeySequence(Qt::ALT | Qt::Key_E));
}

// The plot's time axis counts the columns of the picture from the envelope's
// origin; the decibel axis adds its unit and ticks.
TEST_F(WindowEditor, ThePlotHasALabelledTimeAxis) {
  OpenByShortcut(WriteBmp("axes.bmp", Ramp()));
  win->PlotOverlay->repaint();
  EXPECT_EQ(win->PlotOverlay->TimeLabels(), (QStringList{"10", "20", "30"}));
  // A region moves the origin: the labels follow the picture's columns.
  Drag({12, 0}, {31, 39});
  win->PlotOverlay->repaint();
  const QStringList labels = win->PlotOverlay->TimeLabels();
  ASSERT_FALSE(labels.isEmpty());
  for (const QString& label : labels) {
    EXPECT_GT(label.toDouble(), 12.0);
    EXPECT_LT(label.toDouble(), 31.0);
  }
}

// Where each of Draw's pixels is a square of device pixels, the curve is
// drawn again at the screen's own resolution: smooth, where Draw's lies.
TEST_F(WindowEditor, ThePlotsCurveIsSmoothAtEveryDevicePixelRatio) {
  if (Form().Image1->PixelSize() < 2) GTEST_SKIP() << "each of Draw's pixels is a device pixel";
  OpenByShortcut(WriteBmp("smooth.bmp", Ramp()));
  ClickLog();  // the heights: one straight line at a slant
  const int k = Form().Image1->PixelSize();
  const QImage raster = Form().Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage shown = Form().Panel2->grab(Form().Image1->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), raster.size());
  const int strip = raster.height() / 6 / k * k;  // beyond the label strips, on Draw's pixels
  int unequalSquares = 0, darkColumns = 0;
  for (int x = 0; x + k <= raster.width(); x += k) {
    double shownRow = 0, shownInk = 0;
    int rasterTop = raster.height(), rasterBottom = -1;
    for (int y = strip; y + k <= raster.height() - strip; y += k) {
      bool bSame = true;
      for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
          bSame = bSame && shown.pixel(x + i, y + j) == shown.pixel(x, y);
          const double ink = 1.0 - qGray(shown.pixel(x + i, y + j)) / 192.0;
          if (ink > 0) shownRow += ink * (y + j), shownInk += ink;
          if (qGray(raster.pixel(x + i, y + j)) < 96) rasterTop = std::min(rasterTop, y + j), rasterBottom = y + j;
        }
      unequalSquares += !bSame;
    }
    if (rasterBottom < 0 || shownInk == 0) continue;
    ++darkColumns;
    // Within Draw's stroke in the column, give or take its rounding.
    EXPECT_GE(shownRow / shownInk, rasterTop - 3 * k) << "column " << x;
    EXPECT_LE(shownRow / shownInk, rasterBottom + 3 * k) << "column " << x;
  }
  EXPECT_GT(unequalSquares, raster.width() / k / 2);
  EXPECT_GT(darkColumns, raster.width() / k / 2);
}

TEST(PlotOverlay, NiceStepsAreOneTwoOrFiveTimesAPowerOfTen) {
  const struct {
    double span;
    int n;
    double step;
  } cases[] = {{39, 6, 10}, {60, 4, 20}, {1, 5, 0.2}, {1000, 3, 500}, {7, 7, 1}, {0, 5, 1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(window::NiceStep(c.span, c.n), c.step) << c.span;
}

TEST_F(WindowEditor, APastedPictureIsTracedAsAnOpenedOne) {
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int x = 0; x < 24; ++x) image.setPixel(x, 15 - x / 2, qRgb(0, 0, 0));
  QApplication::clipboard()->setImage(image);
  Key(QKeySequence("Ctrl+V"));
  ASSERT_NE(Form().Picture(), nullptr);
  EXPECT_EQ(Form().Picture()->Width(), 24);
  std::vector<double> heights;
  for (int x = 0; x < 24; ++x) heights.push_back(1 + x / 2);
  EXPECT_EQ(Values(Form().Trace()), heights);
  EXPECT_TRUE(win->RecentFiles().isEmpty()) << "a file of its own, gone";
  QApplication::clipboard()->clear();
  Key(QKeySequence("Ctrl+V"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].second, "There is no picture on the clipboard to paste.");
}

// Traced in the background: the window goes on at once, and of requests
// made meanwhile the newest is the one shown.
TEST_F(WindowEditor, TheNewestTraceInTheBackgroundWins) {
  // Large enough that a trace outlasts the step from one request to the next.
  // A grey curve above a black band.
  Picture p = Curve(3000, 2000, [](int x) { return 100 + x % 500; }, kGrey);
  for (int y = 1400; y < 1600; ++y)
    for (int x = 0; x < 3000; ++x) p.At(x, y) = kBlack;
  OpenByShortcut(WriteBmp("background.bmp", p));
  Form().SetInlineTraceWait(0);
  QSignalSpy replotted(win->Form, &TForm1::Replotted);
  QSignalSpy tracing(win->Form, &TForm1::TracingChanged);
  Drag({400, 1000}, {2400, 1999});
  ClickPixel(7, 1500);
  Form().ThreshEdit->setText("0.3");
  Form().Retrace();
  const auto ended = [&] {
    return tracing.isEmpty() || !tracing.last().first().toBool();
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Form().Tracing() && ended() && replotted.count() > 0; },
                              60000));
  if (!tracing.isEmpty()) {  // none when each trace ended at once
    EXPECT_EQ(tracing.first().first().toBool(), true);
    EXPECT_EQ(tracing.last().first().toBool(), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return win->TraceProgress->isHidden(); }, 2000));
  }
  // What the same choices give traced at once.
  const std::vector<double> background = Values(Form().Trace());
  const QImage plot = Shown(Form());
  Form().SetInlineTraceWait(kTraceWaitMs);
  Form().Retrace();
  EXPECT_EQ(Values(Form().Trace()), background);
  EXPECT_EQ(Shown(Form()), plot);
  EXPECT_EQ(Form().Options().pen, kBlack);
  EXPECT_EQ(Form().Traced().region.width, 2001);
  EXPECT_EQ(Form().Settings().request.options.dThreshold, 0.3);
}

}  // namespace

namespace {

// Closed while a trace goes on in the background: nothing of it is shown.
TEST_F(WindowEditor, CloseDuringABackgroundTraceShowsNothingOfIt) {
  OpenByShortcut(WriteBmp("closing.bmp", Curve(3000, 2000, [](int x) { return 100 + x % 1800; })));
  Form().SetInlineTraceWait(0);
  QSignalSpy tracing(win->Form, &TForm1::TracingChanged);
  win->TraceBar->EdgeBox->setCurrentIndex(2);
  emit win->TraceBar->EdgeBox->activated(2);
  unsaved.push_back(window::Unsaved::kDiscard);
  Key(QKeySequence("Ctrl+W"));
  EXPECT_FALSE(Form().Tracing());
  EXPECT_EQ(Form().Trace().GetSize(), 0);
  if (!tracing.isEmpty()) {
    EXPECT_FALSE(tracing.last().first().toBool());
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return win->TraceProgress->isHidden(); }, 2000));
  // The next picture is traced as its own.
  Form().SetInlineTraceWait(kTraceWaitMs);
  unsaved.clear();
  OpenByShortcut(WriteBmp("after-closing.bmp", Ramp()));
  EXPECT_EQ(Form().Trace().GetSize(), 40);
  EXPECT_EQ(Form().Options().edge, trace::Edge::kBottom);
  EXPECT_FALSE(Form().Tracing());
}

}  // namespace

namespace {

// A first window grows to show its first picture whole, at most to 80% of
// the screen, and never shrinks; a remembered size stays.
TEST_F(WindowEditor, TheFirstWindowIsSizedToItsPicture) {
  const QSize screen = win->screen()->availableGeometry().size();
  // Narrower than any test screen, taller than the picture needs.
  win->resize(300, screen.height() * 4 / 5);
  QApplication::processEvents();
  const QSize before = win->size();
  const QSize room = before - View().maximumViewportSize();
  const QSize picture(screen.width() * 7 / 10 - room.width(), 40);
  // At twice the scale the offscreen screen is narrower than the form.
  if (picture.width() + room.width() <= before.width()) GTEST_SKIP() << "a screen too small to tell";
  OpenByShortcut(WriteBmp("wide.bmp", Curve(picture.width(), picture.height(), [](int) { return 20; })));
  EXPECT_EQ(win->width(), picture.width() + room.width());
  EXPECT_EQ(win->height(), before.height()) << "not shrunk";
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(View().Zoom(), 1.0);
  // A second picture leaves the size as it is, and so does a remembered one.
  const QSize sized = win->size();
  OpenByShortcut(WriteBmp("wider.bmp", Curve(screen.width(), 40, [](int) { return 20; })));
  EXPECT_EQ(win->size(), sized);
  win->close();
  Open();
  const QSize remembered = win->size();
  OpenByShortcut(WriteBmp("wide-again.bmp", Curve(screen.width(), 40, [](int) { return 20; })));
  EXPECT_EQ(win->size(), remembered);
}

// Under Decibel Axis the ticks lie between the plot's own top and bottom
// values, which Draw labels.
TEST_F(WindowEditor, TheDecibelAxisHasItsUnitAndTicks) {
  OpenByShortcut(WriteBmp("decibels.bmp", Ramp()));
  win->PlotOverlay->repaint();
  EXPECT_TRUE(win->PlotOverlay->DecibelLabels().isEmpty());
  win->DecibelAxisAction->trigger();
  win->PlotOverlay->repaint();
  // 0 .. 60 dB in steps of 20, the ends being Draw's.
  EXPECT_EQ(win->PlotOverlay->DecibelLabels(), (QStringList{"40 dB", "20 dB"}));
  QTest::mouseClick(Form().LogCheckBox, Qt::LeftButton, {}, QPoint(6, 8));
  win->PlotOverlay->repaint();
  EXPECT_TRUE(win->PlotOverlay->DecibelLabels().isEmpty()) << "heights have no decibels";
  unsaved.push_back(window::Unsaved::kDiscard);
}

}  // namespace
