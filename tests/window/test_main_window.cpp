// The main window driven offscreen: the form below the picture, the menu
// bar's shortcuts, drops, the overlay of the trace, the status line, the
// title, saving through a temporary file, and the start without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include "MainWindowTest.h"
#include "WindowTestUtil.h"
#include "window/Application.h"
#include "ExportDialog.h"
#include "MainWindow.h"
#include "PictureView.h"
#include "ToneDialog.h"
#include "TraceBar.h"

using namespace window_test;
using window::TMainWindow;
using window::TPictureView;

namespace {

// No picture is loaded here, so this pins what a later load or a remembered setting must change:
// an empty trace, no recent files, a linear axis and an empty summary. The settings must therefore
// start out empty for this test.
TEST_F(MainWindowTest, StartsWithTheFormBelowAnEmptyPicture) {
  EXPECT_EQ(win->windowTitle(), "Image import");
  EXPECT_EQ(win->Splitter->widget(0), win->PictureView);
  EXPECT_EQ(win->Splitter->widget(1), win->Form);
  EXPECT_EQ(Form().Trace().GetSize(), 0);
  EXPECT_FALSE(win->RecentMenu->isEnabled());
  EXPECT_FALSE(win->DecibelAxisAction->isChecked());
  EXPECT_TRUE(win->Summary->text().isEmpty());
  // The boxes of the strip explain themselves.
  EXPECT_FALSE(Form().ThreshEdit->toolTip().isEmpty());
  EXPECT_FALSE(Form().RangeEdit->toolTip().isEmpty());
  EXPECT_EQ(Form().RangeUnit->text(), "dB");
  EXPECT_EQ(Form().ThreshEdit->accessibleName(), "Threshold");
  // At twice the scale the plot is drawn at its logical size, each of its
  // pixels shown as two by two (Shown checks the squares).
  if (qgetenv("QT_SCALE_FACTOR") == "2") {
    EXPECT_EQ(win->devicePixelRatio(), 2.0);
    EXPECT_EQ(Form().Image1->Shown().size(), Form().Image1->size());
    EXPECT_EQ(Shown(Form()).size(), Form().Image1->size());
  }
}

TEST_F(MainWindowTest, OpenShowsThePictureItsTraceTitleAndStatus) {
  const std::string path = WriteBmp("ramp.bmp", Ramp());
  OpenByShortcut(path);
  // The list holds the title of each file dialog asked for, in order. One entry after the load
  // means the shortcut went through the dialog once; other tests count entries to show that a
  // later step asked for no file.
  ASSERT_EQ(asked, std::vector<QString>{"Source Image"});
  ASSERT_EQ(Form().Trace().GetSize(), 40);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Title(), TitleOf(path));
  // Nothing was changed yet: no asterisk.
  EXPECT_FALSE(win->isWindowModified());
  // Column x of the ramp is black at row 39 - x, which is height x + 1, so the heights run from 1
  // to 40. Spread over 0 .. 60 dB as power ratios they give 10^0 = 1 to 10^6 = 1e+06.
  EXPECT_EQ(win->Summary->text(), "40 x 40 pixels, 40 values, min 1, max 1e+06");
  EXPECT_EQ(win->RecentFiles(), QStringList{QString::fromStdString(path)});
  EXPECT_TRUE(View().IsFitted());
  EXPECT_EQ(View().Region(), QRect(0, 0, 40, 40));
  EXPECT_EQ(Shown(Form()), ExpectedPlot());
}

TEST_F(MainWindowTest, TheTracedCurveIsDrawnOverItsColumnsAndTheRegionOutlined) {
  OpenByShortcut(WriteBmp("overlay.bmp", Ramp()));
  ASSERT_GE(View().Zoom(), 3.0);  // a small picture is enlarged to fit
  const QImage canvas = Canvas();
  for (int x = 0; x < 40; ++x)
    EXPECT_EQ(CanvasPixel(canvas, x, 39 - x), TPictureView::kCurveColour) << "column " << x;
  // Away from the curve the picture's white shows, at its edge the outline.
  EXPECT_EQ(CanvasPixel(canvas, 5, 5), qRgb(255, 255, 255));
  // The curve meets the left edge only in the bottom row and the right edge only in the top row,
  // so these points on the left, top and right edges show the outline and not the curve.
  EXPECT_EQ(canvas.pixel(0, canvas.height() / 2), TPictureView::kRegionColour);
  EXPECT_EQ(canvas.pixel(canvas.width() / 2, 0), TPictureView::kRegionColour);
  EXPECT_EQ(canvas.pixel(canvas.width() - 1, canvas.height() / 3), TPictureView::kRegionColour);
}

TEST_F(MainWindowTest, APictureIsLoadedByDropAndByName) {
  const std::string dropped = WriteBmp("dropped.bmp", Ramp());
  // The drag and drop events keep only a pointer to this data, so it has to outlive both of them.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(win.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(win.get(), &drop);
  EXPECT_EQ(Form().Trace().GetSize(), 40);
  EXPECT_EQ(Title(), TitleOf(dropped));

  // What the program does with `imgenv PICTURE`.
  EXPECT_TRUE(win->OpenPicture(QString::fromStdString(WriteBmp("named.bmp", TwoCurves()))));
  // The ramp has 40 columns and this picture 30, so the size of the trace alone tells that the
  // second picture replaced the first.
  EXPECT_EQ(Form().Trace().GetSize(), 30);
  EXPECT_TRUE(asked.empty());

  // Text and web addresses are not taken.
  QMimeData web;
  web.setUrls({QUrl("https://example.org/curve.png")});
  QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
  // Cleared by hand first, so that an accepted event afterwards could only come from the window's
  // own handler.
  refused.setAccepted(false);
  QApplication::sendEvent(win.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_F(MainWindowTest, EnterInTheThresholdBoxTracesThePictureAgain) {
  OpenByShortcut(WriteBmp("two.bmp", TwoCurves()));
  // Heights count up from the bottom edge, the bottom row being 1: the grey curve at row 2 of 20
  // gives 20 - 2 = 18. At a threshold of 0.25 the grey no longer counts as dark, and the black
  // curve at row 15 gives 20 - 15 = 5.
  EXPECT_EQ(Form().Trace().Data()[0], 18.0);  // the grey curve, at one half
  Form().ThreshEdit->setText("0.25");
  QTest::keyClick(Form().ThreshEdit, Qt::Key_Return);
  EXPECT_EQ(Values(Form().Trace()), std::vector<double>(30, 5.0));
  EXPECT_EQ(asked.size(), 1u);  // no second trip through the dialog
  EXPECT_EQ(Shown(Form()), ExpectedPlot());
  // The overlay follows the new trace: the black curve at row 15.
  const QImage canvas = Canvas();
  EXPECT_EQ(CanvasPixel(canvas, 3, 15), TPictureView::kCurveColour);
  EXPECT_NE(CanvasPixel(canvas, 3, 2), TPictureView::kCurveColour);
}

TEST_F(MainWindowTest, ARegionDraggedOnThePictureIsTracedAlone) {
  OpenByShortcut(WriteBmp("region.bmp", TwoCurves()));
  QWidget* canvas = View().Canvas();
  // A drag is press, move and release on the canvas, in canvas coordinates converted from picture
  // pixels. Both end pixels belong to the region: columns 0 .. 29 and rows 10 .. 19 make it 30 by
  // 10.
  QTest::mousePress(canvas, Qt::LeftButton, {}, View().ToCanvas(0, 10).toPoint());
  QTest::mouseMove(canvas, View().ToCanvas(15, 15).toPoint());
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, View().ToCanvas(29, 19).toPoint());
  EXPECT_EQ(View().Region(), QRect(0, 10, 30, 10));
  // The black curve at row 15 alone, 5 up from the region's bottom edge.
  EXPECT_EQ(Values(Form().Trace()), std::vector<double>(30, 5.0));
  EXPECT_EQ(Shown(Form()), ExpectedPlot());
  const QImage shown = Canvas();
  EXPECT_EQ(CanvasPixel(shown, 3, 15), TPictureView::kCurveColour);
  EXPECT_NE(CanvasPixel(shown, 3, 2), TPictureView::kCurveColour);
  EXPECT_TRUE(win->TraceBar->WholePictureAction->isEnabled());

  // Going back to the whole picture traces again from the picture already held: the grey curve at
  // height 18 returns and no second file dialog is counted.
  win->TraceBar->WholePictureAction->trigger();
  EXPECT_EQ(View().Region(), QRect(0, 0, 30, 20));
  EXPECT_EQ(Form().Trace().Data()[0], 18.0);
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(MainWindowTest, AClickOnTheCurveTracesItsColour) {
  constexpr std::uint32_t kRed = 0x0000FF;  // luminance 0.3: dark as well
  // Two dark lines across every column: black at row 12, height 20 - 12 = 8, and red at row 5,
  // height 15. Without a pen the upper one wins, so the height tells which line was traced.
  Picture p = Curve(30, 20, [](int) { return 12; });
  for (int x = 0; x < 30; ++x) p.At(x, 5) = kRed;
  OpenByShortcut(WriteBmp("pens.bmp", p));
  EXPECT_EQ(Form().Trace().Data()[0], 15.0);  // the red line, first from the top
  QTest::mouseClick(View().Canvas(), Qt::LeftButton, {}, View().ToCanvas(7, 12).toPoint());
  ASSERT_TRUE(Form().Options().pen.has_value());
  EXPECT_EQ(*Form().Options().pen, kBlack);
  EXPECT_EQ(Values(Form().Trace()), std::vector<double>(30, 8.0));
  EXPECT_EQ(win->TraceBar->PenLabel->text(), "  Pen: #000000");
  EXPECT_EQ(Shown(Form()), ExpectedPlot());

  // Dropping the pen returns to tracing by darkness, where the red line on top is found first
  // again.
  win->TraceBar->DarkPixelsAction->trigger();
  EXPECT_FALSE(Form().Options().pen.has_value());
  EXPECT_EQ(Form().Trace().Data()[0], 15.0);
}

TEST_F(MainWindowTest, TheEdgeAndAutoTraceAgainAtOnce) {
  // The ramp's stroke three pixels thick: column 10 at rows 27 .. 29 of 40.
  Picture p = Ramp();
  // Adds the two rows above the ramp's own row 39 - x. In the last columns these rows fall above
  // the picture (37 - 38 = -1), hence the check before writing. Column 10 then has its top at 40 -
  // 27 = 13, its centre at 12 and its bottom at 11.
  for (int x = 0; x < 40; ++x)
    for (int row : {37 - x, 38 - x})
      if (row >= 0) p.At(x, row) = kBlack;
  OpenByShortcut(WriteBmp("thick.bmp", p));
  EXPECT_EQ(Form().Trace().Data()[10], 13.0);
  struct Case {
    int index;
    trace::Edge edge;
    double height;
  };
  // The top edge comes last on purpose of the check below: Auto has to move the box from index 0
  // to the centre at index 1, which would prove nothing if the centre were already chosen.
  for (const Case& c : {Case{2, trace::Edge::kBottom, 11.0}, Case{1, trace::Edge::kCentre, 12.0},
                        Case{0, trace::Edge::kTop, 13.0}}) {
    win->TraceBar->EdgeBox->setCurrentIndex(c.index);
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice. Without this line the form would never hear of the new edge.
    emit win->TraceBar->EdgeBox->activated(c.index);
    EXPECT_EQ(Form().Options().edge, c.edge);
    EXPECT_EQ(Form().Trace().Data()[10], c.height) << c.index;
  }
  // One click switches region, pen and trimming to automatic together and traces at once. The edge
  // used is read from Traced(), what the last trace ran with, and the box has to show the same.
  win->TraceBar->AutoBox->click();
  EXPECT_TRUE(Form().Options().bRegionAuto);
  EXPECT_TRUE(Form().Options().bPenAuto);
  EXPECT_TRUE(Form().Options().bTrim);
  EXPECT_EQ(Form().Traced().edge, trace::Edge::kCentre);
  EXPECT_EQ(win->TraceBar->EdgeBox->currentIndex(), 1);
  EXPECT_GT(Form().Trace().GetSize(), 0);
  EXPECT_EQ(Shown(Form()), ExpectedPlot());
  win->TraceBar->AutoBox->click();
  EXPECT_FALSE(Form().Options().bRegionAuto);
  EXPECT_FALSE(Form().Options().bPenAuto);
  EXPECT_FALSE(Form().Options().bTrim);
}

TEST_F(MainWindowTest, EnterBeforeAnyLoadDoesNothing) {
  // With no picture there is nothing to trace, and Enter has to pass silently: neither values nor
  // an error message.
  QTest::keyClick(Form().ThreshEdit, Qt::Key_Return);
  EXPECT_EQ(Form().Trace().GetSize(), 0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, SaveProposesThePicturesNameAndMarksTheTitle) {
  const std::string picture = WriteBmp("named-after.bmp", Ramp());
  OpenByShortcut(picture);
  const std::string out = TempPath("named-after.env");
  // The answer for the next file dialog has to be queued before the shortcut runs, because the
  // whole save happens inside that key press.
  answers.push_back(QString::fromStdString(out));
  Key(QKeySequence("Ctrl+S"));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], "Save sound envelope");
  EXPECT_EQ(proposed[1], QString::fromStdString(out));  // the picture's folder and name
  // The file has to hold the same values as the envelope worked out here from the trace with a 60
  // dB range and Log on, the form's state at this point.
  EXPECT_EQ(ReadEnvelope(out), Values(Envelope(Form().Trace(), 60, true)));
  EXPECT_EQ(win->statusBar()->currentMessage(), QString::fromStdString("saved to " + out));
  EXPECT_FALSE(win->isWindowModified());
  // Another shape is not saved yet; the saved one again is.
  QTest::mouseClick(Form().LogCheckBox, Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_TRUE(win->isWindowModified());
  QTest::mouseClick(Form().LogCheckBox, Qt::LeftButton, {}, QPoint(6, 8));
  // The modified mark depends on whether the present shape equals the saved one, not on whether
  // something was clicked: Log off and on again clears it without a second save.
  EXPECT_FALSE(win->isWindowModified());
  EXPECT_TRUE(messages.empty());
}

// A save that fails leaves the old file whole and says why.
TEST_F(MainWindowTest, AFailedSaveKeepsTheOldFileAndShowsAMessage) {
  OpenByShortcut(WriteBmp("keep.bmp", Ramp()));
  QTest::mouseClick(Form().LogCheckBox, Qt::LeftButton, {}, QPoint(6, 8));  // a change to save
  const fs::path folder = TempPath("keep-folder");
  fs::create_directory(folder);
  const std::string target = (folder / "old.env").string();
  const std::string old = "the old envelope";
  // Known contents, so that any partial write or replacement shows up when the file is read back
  // after the failed save.
  WriteBytes(target, old.data(), old.size());

  struct Case {
    const char* what;
    void (*spoil)(const fs::path& folder);
    void (*mend)(const fs::path& folder);
  };
  // Static because the cases hold plain function pointers: only lambdas without captures convert
  // to those, and such lambdas can still reach a static variable. It carries the old limit from
  // spoil to mend.
  static rlimit s_limit;
  const Case cases[] = {
      {"a folder that is not writable",
       [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec); },
       [](const fs::path& f) { fs::permissions(f, fs::perms::owner_all); }},
      {"a disk that fills up",  // a file size limit stands in for it, for root too
       [](const fs::path&) {
         // Going over the file size limit raises this signal, which by default ends the process.
         // Ignored, the write fails with an error instead, and the save can report it.
         std::signal(SIGXFSZ, SIG_IGN);
         getrlimit(RLIMIT_FSIZE, &s_limit);
         rlimit small = s_limit;
         // Only the soft limit is lowered, to 100 bytes, which the envelope's 40 values do not fit
         // in. The hard limit stays, so the process may raise the soft one again in mend.
         small.rlim_cur = 100;
         setrlimit(RLIMIT_FSIZE, &small);
       },
       [](const fs::path&) {
         setrlimit(RLIMIT_FSIZE, &s_limit);
         std::signal(SIGXFSZ, SIG_DFL);
       }},
  };
  for (const Case& c : cases) {
    c.spoil(folder);
    if (std::string(c.what) == "a folder that is not writable" &&
        ::access(folder.c_str(), W_OK) == 0) {
      c.mend(folder);  // root writes anyway
      continue;
    }
    messages.clear();
    answers.push_back(QString::fromStdString(target));
    Key(QKeySequence("Ctrl+S"));
    // Mended before any check, because a failed ASSERT leaves the test at once and the file size
    // limit would then stay in force for every later test in the process. The folder also has to
    // be usable again for the checks and the removal.
    c.mend(folder);
    ASSERT_EQ(messages.size(), 1u) << c.what;
    EXPECT_TRUE(messages[0].second.startsWith(
        QString::fromStdString("Cannot save the envelope to " + target + ": ")))
        << messages[0].second.toStdString();
    EXPECT_EQ(ReadAll(target), old) << c.what;
    // Exactly one entry, old.env itself, may be in the folder. As saving goes through a temporary
    // file, a second entry would be one that the failed save did not remove.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << c.what << ": a temporary file was left";
    EXPECT_TRUE(win->isWindowModified());
  }
  fs::remove_all(folder);
}

TEST_F(MainWindowTest, TheMenuShortcutsRunTheirCommands) {
  OpenByShortcut(WriteBmp("keys.bmp", Ramp()));
  const double fitted = View().Zoom();
  Key(QKeySequence("Ctrl++"));
  EXPECT_GT(View().Zoom(), fitted);
  EXPECT_FALSE(View().IsFitted());
  Key(QKeySequence("Ctrl+-"));
  // The first step out undoes the step in; it takes the second to get below the fitted zoom.
  Key(QKeySequence("Ctrl+-"));
  EXPECT_LT(View().Zoom(), fitted);
  Key(QKeySequence("Ctrl+0"));
  EXPECT_TRUE(View().IsFitted());
  EXPECT_DOUBLE_EQ(View().Zoom(), fitted);
  // The wheel zooms about the pointer, one notch a step.
  const QPointF at = View().ToCanvas(20, 20);
  // Qt gives wheel angles in eighths of a degree, and 120 is one notch of a usual wheel. One notch
  // multiplies the zoom by 1.25, as checked below against the fitted zoom.
  QWheelEvent wheel(at, View().Canvas()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(View().Canvas(), &wheel);
  EXPECT_DOUBLE_EQ(View().Zoom(), fitted * 1.25);
  Key(QKeySequence("Ctrl+0"));

  Key(QKeySequence(Qt::Key_F1));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first, "About imgenv");

  // The form's own accelerators still work beside them.
  QTest::keyClick(win.get(), Qt::Key_L, Qt::AltModifier);
  // A button reached by its accelerator animates the click and changes state a moment later, so
  // the test waits up to two seconds for it instead of checking at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Form().LogCheckBox->isChecked(); }, 2000));

  // Log is off now: a change, let go when asked.
  unsaved.push_back(window::Unsaved::kDiscard);
  QTest::mouseClick(Form().ExitButton, Qt::LeftButton);
  EXPECT_FALSE(win->isVisible()) << "Exit";
  EXPECT_EQ(questions.size(), 1u);
  // Exit closed the window, so Ctrl+Q needs a fresh one. Nothing is loaded or changed in it, so no
  // answer about unsaved work is queued this time.
  Open();
  Key(QKeySequence("Ctrl+Q"));
  EXPECT_FALSE(win->isVisible()) << "Ctrl+Q";
}

TEST_F(MainWindowTest, TheDecibelAxisPlotsPowerRatiosAsDecibelsAndIsRemembered) {
  OpenByShortcut(WriteBmp("axis.bmp", Ramp()));
  const QImage linear = Shown(Form());
  win->DecibelAxisAction->trigger();
  EXPECT_TRUE(Form().DecibelAxis());
  EXPECT_EQ(Shown(Form()), ExpectedPlot());
  EXPECT_NE(Shown(Form()), linear);
  // The pixel heights themselves have no decibel axis.
  QTest::mouseClick(Form().LogCheckBox, Qt::LeftButton, {}, QPoint(6, 8));
  // The axis setting is still on here, yet with Log off the plot must equal the plain drawing of
  // the heights: the setting only takes effect on power ratios.
  EXPECT_EQ(Shown(Form()), DrawnByBlock(Envelope(Form().Trace(), 60, false), RasterSize(Form())));
  unsaved.push_back(window::Unsaved::kDiscard);  // the heights, not saved
  win->close();
  // Closing and opening again makes a new window, so the checked action can only come from the
  // stored settings, and the form has to be told as well as the menu.
  Open();
  EXPECT_TRUE(win->DecibelAxisAction->isChecked());
  EXPECT_TRUE(Form().DecibelAxis());
}

TEST_F(MainWindowTest, AutoAndTheEdgeAreRemembered) {
  // No picture is needed: the choices are kept even if nothing was traced. The first round stores
  // the bottom edge with Auto off, the second stores Auto on.
  win->TraceBar->EdgeBox->setCurrentIndex(2);
  emit win->TraceBar->EdgeBox->activated(2);
  win->close();
  Open();
  EXPECT_EQ(Form().Options().edge, trace::Edge::kBottom);
  EXPECT_FALSE(win->TraceBar->AutoBox->isChecked());
  win->TraceBar->AutoBox->click();
  win->close();
  Open();
  EXPECT_TRUE(win->TraceBar->AutoBox->isChecked());
  EXPECT_TRUE(Form().Options().bRegionAuto && Form().Options().bPenAuto && Form().Options().bTrim);
  // Auto brings its own edge, so the centre comes back and not the bottom edge that the round
  // before had restored.
  EXPECT_EQ(Form().Options().edge, trace::Edge::kCentre);
}

TEST(WindowDesktopEntry, OpensAFileAndDeclaresThePictureTypes) {
  std::ifstream in(IMGENV_SOURCE_DIR "/app/window/imgenv.desktop");
  // The extra parentheses around the first iterator keep the compiler from reading this line as a
  // function declaration. A file that cannot be opened leaves the text empty, and the searches
  // below then fail.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The line breaks on both sides make the search match the whole line, not a part of a longer
  // command. In a desktop entry %f stands for a single file name.
  EXPECT_NE(text.find("\nExec=imgenv %f\n"), std::string::npos);
  for (const char* type : {"image/bmp;", "image/png;", "image/jpeg;", "image/gif;"})
    EXPECT_NE(text.find(type), std::string::npos) << type;
}

TEST_F(MainWindowTest, RecentFilesAndTheLastFolderAreRemembered) {
  const std::string first = WriteBmp("first.bmp", Ramp());
  const std::string second = WriteBmp("second.bmp", TwoCurves());
  EXPECT_TRUE(win->OpenPicture(QString::fromStdString(first)));
  EXPECT_TRUE(win->OpenPicture(QString::fromStdString(second)));
  win->close();
  Open();
  // The newest file comes first, so the order is the reverse of the opening order.
  EXPECT_EQ(win->RecentFiles(),
            (QStringList{QString::fromStdString(second), QString::fromStdString(first)}));
  EXPECT_EQ(Form().OpenDialog1.Directory(),
            QString::fromStdString(fs::path(second).parent_path().string()));
  const QList<QAction*> items = win->RecentMenu->actions();
  ASSERT_EQ(items.size(), 2);
  // Item 1 is the older picture, the ramp with 40 columns. The 30 values of the other picture
  // would show that the wrong item was opened.
  items[1]->trigger();
  EXPECT_EQ(Form().Trace().GetSize(), 40);
  EXPECT_EQ(Title(), TitleOf(first));
}

TEST_F(MainWindowTest, HoverShowsTheColumnTheHeightAndTheEnvelopeValue) {
  OpenByShortcut(WriteBmp("hover.bmp", Ramp()));
  QTest::mouseMove(View().Canvas(), View().ToCanvas(9, 30).toPoint());
  // Column 9 is traced at height 10: 10 of 1 .. 40 on 0 .. 60 dB.
  const double envelope = std::pow(10.0, 60.0 * 9 / 39 / 10);
  // Height 10 lies 9 of 39 steps up the range: 60 * 9 / 39 is about 13.85 dB, a power ratio of
  // about 24.24. The status line rounds to six significant digits, as the text expected here does.
  EXPECT_EQ(win->statusBar()->currentMessage(),
            QString("column 9, height 10: traced 10, envelope %1").arg(envelope, 0, 'g', 6));
}

// A compressed picture is decoded from the start of the load: the progress
// dialog shows and cancels during that first long step too.
TEST_F(MainWindowTest, ALoadCanBeCancelledWhileThePictureIsDecoded) {
  // Loaded first so that there is something to keep: the cancelled load below must leave this
  // picture and its 40 values in place.
  OpenByShortcut(WriteBmp("before.bmp", Ramp()));
  QImage large(2000, 1500, QImage::Format_RGB32);
  large.fill(Qt::white);
  // One black pixel in each column, in rows 700 .. 1399, so that a completed load gives exactly
  // 2000 values, one for each column.
  for (int x = 0; x < large.width(); ++x) large.setPixel(x, 700 + x % 700, qRgb(0, 0, 0));
  const std::string png = TempPath("large.png");
  ASSERT_TRUE(large.save(QString::fromStdString(png), "PNG"));
  // Without a delay the progress dialog appears at once, so the test does not depend on how fast
  // the machine decodes.
  Form().SetProgressDelay(0);
  bool cancelled = false;
  QTimer cancel;
  // A timer of 0 ms fires whenever events are processed, and during the load that happens only if
  // the load lets them through. The dialog is looked up among the top-level windows, as the load
  // creates it and hands out no pointer.
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible()) {
        dialog->cancel();
        cancelled = true;
      }
  });
  cancel.start(0);
  EXPECT_FALSE(win->OpenPicture(QString::fromStdString(png)));
  cancel.stop();
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(Form().Trace().GetSize(), 40);
  EXPECT_EQ(Form().Picture()->Width(), 40);
  // A cancelled load has to take back its wait cursor too, or it would stay over the whole
  // application.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(messages.empty());
  // The next load goes on as usual.
  Form().SetProgressDelay(TForm1::kProgressDelayMs);
  EXPECT_TRUE(win->OpenPicture(QString::fromStdString(png)));
  EXPECT_EQ(Form().Trace().GetSize(), 2000);
}

// Runs work on the modal dialog of type D once it is shown.
template <class D, class Work>
void WhenShown(Work work) {
  // Call this before the action that opens the dialog. The timer cannot fire until events are
  // processed, which the modal dialog's own event loop does once it runs. The work is copied into
  // the lambda because it runs after this function has returned.
  QTimer::singleShot(0, [work] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    work(*dialog);
  });
}

TEST_F(MainWindowTest, ExportWritesTheChosenFormatBesideThePicture) {
  const std::string picture = WriteBmp("exported.bmp", Ramp());
  OpenByShortcut(picture);
  WhenShown<window::TExportDialog>([](window::TExportDialog& d) {
    d.SetFormat(exports::Format::kCsv);
    d.PointsBox->setValue(3);
    d.DurationCheck->setChecked(true);
    d.DurationBox->setValue(2.0);
    d.accept();
  });
  const std::string out = TempPath("exported.csv");
  answers.push_back(QString::fromStdString(out));
  win->ExportAction->trigger();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], "Export envelope");
  EXPECT_EQ(proposed[1], QString::fromStdString(out));
  // Three points over 0 .. 2 s: the first, the middle by interpolation, the last.
  const blk::Block env = Envelope(Form().Trace(), 60, true);
  const double middle = (env.Data()[19] + env.Data()[20]) / 2;
  const std::string csv = ReadAll(out);
  EXPECT_NE(csv.find("0,1\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("2,1e+06\n"), std::string::npos) << csv;
  std::istringstream lines(csv);
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(lines, line)) rows.push_back(line);
  ASSERT_GE(rows.size(), 3u) << csv;
  // Counted from the end, so lines before the data do not matter: the last row is the point at 2 s
  // and the one before it the point at 1 s. Skipping two characters drops its time and the comma.
  EXPECT_NEAR(std::stod(rows[rows.size() - 2].substr(2)), middle, middle * 1e-9) << csv;
  EXPECT_EQ(win->statusBar()->currentMessage(), QString::fromStdString("exported to " + out));
  EXPECT_TRUE(messages.empty());
}

// A choice the envelope cannot take is told before a file is asked for; the
// points box holds no count that would be refused.
TEST_F(MainWindowTest, ExportChecksTheChoiceBeforeAskingForAFile) {
  // A picture one column wide gives a single value, which cannot be spread over a duration.
  OpenByShortcut(WriteBmp("one-column.bmp", Curve(1, 10, [](int) { return 4; })));
  ASSERT_EQ(asked.size(), 1u);
  WhenShown<window::TExportDialog>([](window::TExportDialog& d) {
    d.SetFormat(exports::Format::kCsv);
    d.DurationCheck->setChecked(true);
    d.accept();
  });
  win->ExportAction->trigger();
  EXPECT_EQ(asked.size(), 1u) << "a file was asked for";
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].second.toStdString(),
            "Cannot export the envelope: one value has no duration: it needs at least 2 values.");

  // A dialog built directly and never shown is enough to check how the boxes turn into a choice.
  // The points box holds 0 up to its minimum of 1, shows that as \"every value\" and reports it as
  // 0 points; 2 is the smallest real count.
  window::TExportDialog d(win.get());
  d.PointsBox->setValue(0);
  EXPECT_EQ(d.PointsBox->value(), 1);
  EXPECT_EQ(d.PointsBox->text(), "every value");
  EXPECT_EQ(d.Choice().nPoints, 0);
  d.PointsBox->setValue(2);
  EXPECT_EQ(d.Choice().nPoints, 2);
  // A WAV is normalised, as a player takes it, unless the box is cleared.
  EXPECT_FALSE(d.Choice().bRaw);
  d.NormaliseCheck->setChecked(false);
  EXPECT_TRUE(d.Choice().bRaw);
}

// Save and Export refuse a read-only file, naming it, and keep it; a device
// is written in place, never replaced.
TEST_F(MainWindowTest, SaveAndExportKeepAReadOnlyFileAndADevice) {
  OpenByShortcut(WriteBmp("guarded.bmp", Ramp()));
  const fs::path folder = TempPath("guarded");
  fs::create_directory(folder);
  const std::string ro = (folder / "ro.env").string();
  WriteBytes(ro, "precious", 8);
  ASSERT_EQ(::chmod(ro.c_str(), 0444), 0);
  // Save and Export run through the same checks below. The actions are std::function objects,
  // since their lambdas capture the fixture to reach the window and its keys.
  const struct {
    const char* what;
    const char* failure;  // the message's start; the name and reason follow
    std::function<void()> act;
  } roads[] = {
      {"Save", "Cannot save the envelope to ", [this] { Key(QKeySequence("Ctrl+S")); }},
      {"Export", "Cannot export the envelope to ",
       [this] {
         WhenShown<window::TExportDialog>([](window::TExportDialog& d) {
           d.SetFormat(exports::Format::kCsv);
           d.accept();
         });
         win->ExportAction->trigger();
       }},
  };
  // The word struct is needed because a function of the same name hides the type. This notes the
  // device's inode before anything is written to it.
  struct stat null {};
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    messages.clear();
    answers.push_back(QString::fromStdString(ro));
    road.act();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second.toStdString(), road.failure + ro + ": the file is read-only.");
    EXPECT_EQ(ReadAll(ro), "precious");

    messages.clear();
    answers.push_back("/dev/null");
    road.act();
    EXPECT_TRUE(messages.empty()) << messages[0].second.toStdString();
    struct stat now {};
    ASSERT_EQ(::stat("/dev/null", &now), 0);
    EXPECT_TRUE(S_ISCHR(now.st_mode));
    // Writing a temporary file and renaming it over the device would leave a regular file with
    // another inode. The same inode and a character device show that it was written in place.
    EXPECT_EQ(now.st_ino, null.st_ino);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1) << "a temporary file was left";
  fs::remove_all(folder);
}

TEST_F(MainWindowTest, BreakpointsAreExponentialForPowersAndStraightForHeights) {
  OpenByShortcut(WriteBmp("bp.bmp", Ramp()));
  const auto exportCsound = [&](const std::string& name) {
    // The dialog work is queued first, then the file answer, and only then is the export
    // triggered, which uses up both. Each call therefore needs a name of its own for the output.
    WhenShown<window::TExportDialog>([](window::TExportDialog& d) {
      d.SetFormat(exports::Format::kBreakpoints);
      d.StyleBox->setCurrentIndex(1);  // Csound
      d.DurationCheck->setChecked(true);
      d.DurationBox->setValue(1.0);
      d.accept();
    });
    const std::string out = TempPath(name);
    answers.push_back(QString::fromStdString(out));
    win->ExportAction->trigger();
    return ReadAll(out);
  };
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the text begins with this prefix. Power ratios get Csound's exponential segments, heights
  // its straight ones.
  EXPECT_EQ(exportCsound("powers.txt").rfind("aenv expseg ", 0), 0u) << "Log: power ratios";
  QTest::mouseClick(Form().LogCheckBox, Qt::LeftButton, {}, QPoint(6, 8));
  ASSERT_FALSE(Form().LogCheckBox->isChecked());
  EXPECT_EQ(exportCsound("heights.txt").rfind("aenv linseg ", 0), 0u) << "no Log: heights";
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, RenderToneSavesAWavFileOfTheChosenLength) {
  OpenByShortcut(WriteBmp("tone.bmp", Ramp()));
  const std::string out = TempPath("tone.wav");
  answers.push_back(QString::fromStdString(out));
  // The dialog stays beside the window.
  win->RenderAction->trigger();
  // The dialog is not modal, so the trigger returns at once and the test drives it directly,
  // without WhenShown.
  ASSERT_NE(win->ToneDialog, nullptr);
  window::TToneDialog& d = *win->ToneDialog;
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(d.isModal());
  // Half a second at 8000 samples a second gives 4000 samples, the count checked against the
  // file's data size below.
  d.DurationBox->setValue(0.5);
  d.RateBox->setValue(8000);
  d.SaveButton->click();
  // Without a sound device the dialog says so in its own text.
  EXPECT_EQ(d.NoDeviceLabel->isVisibleTo(&d), !d.PlayButton->isEnabled());
  // Playing is tried only where a sound device exists, so the test also passes on machines without
  // one. Saving comes before this and needs no device.
  if (d.PlayButton->isEnabled()) {
    d.PlayButton->click();
    EXPECT_TRUE(d.IsPlaying());
    EXPECT_TRUE(d.StopButton->isEnabled());
    d.StopButton->click();
    EXPECT_FALSE(d.IsPlaying());
  }
  d.reject();
  EXPECT_EQ(asked.back(), "Save tone");
  const std::string wav = ReadAll(out);
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
  // 4000 samples of 32-bit float after the header.
  std::uint32_t dataSize = 0;
  // The data chunk is searched for by name, since other chunks may stand before it. Its size
  // follows the four letters as a 32-bit number: 4000 samples of 4 bytes are 16000.
  const std::size_t data = wav.find("data");
  ASSERT_NE(data, std::string::npos);
  std::memcpy(&dataSize, wav.data() + data + 4, 4);
  EXPECT_EQ(dataSize, 4000u * 4);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, ExportAndRenderBeforeAnyLoadSayThereIsNothingYet) {
  win->ExportAction->trigger();
  win->RenderAction->trigger();
  // One message from each action, and no file dialog from either: both have to stop before asking
  // where to write.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[0].second.contains("nothing to export yet"));
  EXPECT_TRUE(asked.empty());
}

// Without a display the program says so in one line instead of aborting; a
// picture named on the command line goes to the window (not to the commands),
// and so meets the same.
TEST(WindowStart, WithoutADisplayOneLineAndExitCodeOne) {
  const std::string picture = WriteBmp("nodisplay.bmp", Ramp());
  const std::string err = TempPath("nodisplay.err");
  for (const std::string& args : {std::string(), picture}) {
    // The variables are removed for the child process only. QT_QPA_PLATFORM has to go as well,
    // because with an offscreen platform set the program would start without any display.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                std::string(IMGENV_BINARY) + " " + args + " 2>" + err +
                                " >/dev/null";
    const int status = std::system(command.c_str());
    // The value from system is a wait status, not the exit code, so a normal end is checked before
    // the code is taken out of it.
    ASSERT_TRUE(WIFEXITED(status)) << args;
    EXPECT_EQ(WEXITSTATUS(status), 1) << args;
    // The whole error output is compared, so any further line from Qt or the program would fail
    // the test.
    EXPECT_EQ(ReadAll(err), std::string(window::kNoDisplay) + "\n") << args;
  }
  std::remove(err.c_str());
}

}  // namespace
