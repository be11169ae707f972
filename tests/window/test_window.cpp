// The main form driven offscreen: clicks and keys on the real controls, the
// dialogs and message boxes answered through their seams, and the plot
// compared pixel for pixel with Draw's own output for the same envelope.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "WindowTestUtil.h"
#include "ImageView.h"
#include "UpDown.h"

using window::TFileDialog;
using namespace window_test;

namespace {

// Each test gets a form of its own. `answers`, `asked` and `messages` come from Seams: a test
// queues what a dialog will return, clicks, then reads the titles of the dialogs that opened and
// the caption and text of each message box.
class WindowTest : public testing::Test, public Seams {
protected:
  void SetUp() override {
    form = std::make_unique<TForm1>();
    // Each trace shown before the next step, however loaded the machine.
    form->SetInlineTraceWait(60000);
    form->show();
    // The plot is compared pixel for pixel, so no test starts before the window is up at its real
    // size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  void TearDown() override { form.reset(); }

  // Clicks Load and answers the open dialog with path.
  void Load(const std::string& path) {
    // Queued before the click: the dialog opens and takes its answer while the click is still
    // being handled.
    answers.push_back(QString::fromStdString(path));
    QTest::mouseClick(form->LoadButton, Qt::LeftButton);
  }
  // Needs a loaded trace. Without one the form opens no dialog, and the path would stay in the
  // queue.
  void Save(const std::string& path) {
    answers.push_back(QString::fromStdString(path));
    QTest::mouseClick(form->SaveButton, Qt::LeftButton);
  }
  // A point is given because QTest clicks a widget's centre by default; this one lies near the
  // left edge, halfway down the 17 pixel high check box.
  void ClickLog() { QTest::mouseClick(form->LogCheckBox, Qt::LeftButton, {}, QPoint(6, 8)); }
  // Clicks the upper or the lower arrow of UpDown1.
  void ClickArrow(bool up) {
    window::TUpDown* u = form->UpDown1;
    // At 15 by 21 pixels the points are (7, 5) for the upper arrow and (7, 15) for the lower one.
    // The button is looked up by position, so the test also notices when the arrows are not where
    // a user would click.
    const QPoint at(u->width() / 2, up ? u->height() / 4 : u->height() * 3 / 4);
    auto* arrow = qobject_cast<QToolButton*>(u->childAt(at));
    // A failure here leaves only this helper; the test that called it runs on with the range
    // unchanged.
    ASSERT_NE(arrow, nullptr);
    QTest::mouseClick(arrow, Qt::LeftButton);
  }

  // The plot the form should show for its trace and current controls.
  QImage Expected() {
    // The controls are read at the moment of the call, so call this after the last click or key.
    // The trace is the form's own: a match proves the drawing right, not the heights, which tests
    // check separately.
    return DrawnByBlock(Envelope(form->Trace(), form->RangeEdit->text().toDouble(),
                                 form->LogCheckBox->isChecked()),
                        RasterSize(*form));
  }

  std::unique_ptr<TForm1> form;
};

// A curve from the bottom left to the top right: 40 columns, heights 1 .. 40.
Picture Ramp() {
  // A column's height is the picture's height less the row of its stroke: column 0 has row 39 and
  // height 40 - 39 = 1, column 39 has row 0 and height 40.
  return Curve(40, 40, [](int x) { return 39 - x; });
}

TEST_F(WindowTest, StartsWithTheLayoutCaptionsAndDefaults) {
  EXPECT_EQ(form->windowTitle(), "Image import");
  EXPECT_EQ(form->size(), QSize(573, 336));
  // The numbers hang together: 295 + 41 = 336 fills the form, Image1 lies one pixel inside Panel2
  // on every side (573 - 2 = 571, 295 - 2 = 293), and UpDown1 begins where RangeEdit ends, 176 +
  // 33 = 209. Change one and its neighbours change too.
  EXPECT_EQ(form->Panel1->geometry(), QRect(0, 295, 573, 41));
  EXPECT_EQ(form->Panel2->geometry(), QRect(0, 0, 573, 295));
  EXPECT_EQ(form->Image1->geometry(), QRect(1, 1, 571, 293));
  EXPECT_EQ(form->LoadButton->geometry(), QRect(8, 8, 57, 25));
  EXPECT_EQ(form->ThreshEdit->geometry(), QRect(80, 8, 41, 21));
  EXPECT_EQ(form->LogCheckBox->geometry(), QRect(128, 8, 49, 17));
  EXPECT_EQ(form->RangeEdit->geometry(), QRect(176, 8, 33, 21));
  EXPECT_EQ(form->UpDown1->geometry(), QRect(209, 8, 15, 21));
  EXPECT_EQ(form->SaveButton->geometry(), QRect(304, 8, 57, 25));
  EXPECT_EQ(form->ExitButton->geometry(), QRect(368, 8, 57, 25));

  EXPECT_EQ(form->LoadButton->text(), "L&oad");
  EXPECT_EQ(form->SaveButton->text(), "&Save");
  EXPECT_EQ(form->ExitButton->text(), "E&xit");
  EXPECT_EQ(form->LogCheckBox->text(), "&Log");
  EXPECT_TRUE(form->LogCheckBox->isChecked());
  EXPECT_EQ(form->RangeEdit->text(), "60");
  EXPECT_TRUE(form->RangeEdit->isReadOnly());
  EXPECT_EQ(form->UpDown1->Min(), 20);
  EXPECT_EQ(form->UpDown1->Max(), 100);
  EXPECT_EQ(form->UpDown1->Increment(), 10);
  EXPECT_EQ(form->Trace().GetSize(), 0);
  EXPECT_EQ(Shown(*form), Blank(RasterSize(*form)));
  EXPECT_EQ(form->Image1->Shown().size(), RasterSize(*form));

  EXPECT_EQ(form->OpenDialog1.Title(), "Source Image");
  // Every format first, so that no picture is hidden until a filter is chosen.
  EXPECT_TRUE(form->OpenDialog1.NameFilters().value(0).contains("*.png"));
  EXPECT_TRUE(form->OpenDialog1.NameFilters().value(0).contains("*.bmp"));
  EXPECT_TRUE(form->OpenDialog1.NameFilters().value(0).contains("*.jpg"));
  EXPECT_FALSE(form->OpenDialog1.NameFilters().value(0).contains("*.xbm"));  // refused
  EXPECT_EQ(form->OpenDialog1.NameFilters().value(1), "Bitmap Image (*.bmp)");
  EXPECT_EQ(form->OpenDialog1.DefaultSuffix(), "bmp");
  EXPECT_EQ(form->OpenDialog1.GetKind(), TFileDialog::Kind::Open);
  EXPECT_EQ(form->SaveDialog1.Title(), "Save sound envelope");
  EXPECT_EQ(form->SaveDialog1.NameFilters(), QStringList{"Envelope files (*.env)"});
  EXPECT_EQ(form->SaveDialog1.DefaultSuffix(), "env");
  EXPECT_EQ(form->SaveDialog1.GetKind(), TFileDialog::Kind::Save);
}

TEST_F(WindowTest, TabWalksTheControlsInTheirOrder) {
  form->activateWindow();
  // Without an active window no widget has the focus, and focusWidget() below would return null.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->LoadButton->setFocus();
  // Starts after LoadButton and ends on it again, so the wrap from the last control to the first
  // is covered too. UpDown1 is not a stop.
  const std::vector<QWidget*> order = {form->SaveButton, form->ExitButton, form->ThreshEdit,
                                       form->LogCheckBox, form->RangeEdit, form->LoadButton};
  for (QWidget* next : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
  }
}

// The default threshold reads as one half in the user's own separator.
TEST(WindowLocale, DefaultThresholdUsesTheUsersDecimalSeparator) {
  struct Case {
    const char* locale;
    const char* text;
  };
  const char* saved = std::getenv("LC_ALL");
  // Copied at once, because setenv may invalidate the pointer getenv returned. The pointer itself
  // is kept only to tell an unset variable from an empty one when restoring.
  const std::string restore = saved ? saved : "";
  for (const Case& c : {Case{"de_DE.UTF-8", "0,5"}, Case{"en_US.UTF-8", "0.5"}}) {
    setenv("LC_ALL", c.locale, 1);
    // Made anew inside the loop, after the variable is set: what is checked is the text a form
    // starts with.
    TForm1 form;
    EXPECT_EQ(form.ThreshEdit->text(), c.text) << c.locale;
    EXPECT_EQ(TextToDouble(form.ThreshEdit->text().toStdString()), 0.5) << c.locale;
  }
  if (saved)
    setenv("LC_ALL", restore.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST_F(WindowTest, LoadTracesThePictureAndPlotsItsEnvelope) {
  const std::string path = WriteBmp("ramp.bmp", Ramp());
  Load(path);
  ASSERT_EQ(asked, std::vector<QString>{"Source Image"});
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(form->Trace().GetSize(), 40);
  EXPECT_EQ(form->Trace().Data()[0], 1.0);
  EXPECT_EQ(form->Trace().Data()[39], 40.0);
  EXPECT_EQ(Shown(*form), Expected());
  // Guards the comparison above, which would also hold if both images were blank.
  EXPECT_NE(Shown(*form), Blank(RasterSize(*form)));
}

TEST_F(WindowTest, TheAcceleratorsRunTheirCommands) {
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // An accelerator presses its button for a moment: the click comes after it.
  auto press = [&](Qt::Key key, auto done) {
    // The key only starts the press, so the event loop has to run until the effect shows, for two
    // seconds at most.
    QTest::keyClick(form.get(), key, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor(done, 2000)) << QKeySequence(key).toString().toStdString();
  };
  answers.push_back(QString::fromStdString(WriteBmp("alt.bmp", Ramp())));
  press(Qt::Key_O, [&] { return form->Trace().GetSize() == 40; });
  press(Qt::Key_L, [&] { return !form->LogCheckBox->isChecked(); });
  EXPECT_EQ(Shown(*form), Expected());

  const std::string out = TempPath("alt.env");
  answers.push_back(QString::fromStdString(out));
  press(Qt::Key_S, [&] { return Exists(out); });
  // Alt+L has switched Log off by now, so the file holds the trace's plain heights.
  EXPECT_EQ(ReadEnvelope(out), Values(form->Trace()));

  press(Qt::Key_X, [&] { return !form->isVisible(); });
  // Leaving by Alt+X adds no third dialog.
  EXPECT_EQ(asked, (std::vector<QString>{"Source Image", "Save sound envelope"}));
}

TEST_F(WindowTest, CancelledDialogsChangeNothing) {
  Load(WriteBmp("first.bmp", Ramp()));
  const QImage before = Shown(*form);
  // An empty optional stands for Cancel.
  answers.push_back(std::nullopt);
  QTest::mouseClick(form->LoadButton, Qt::LeftButton);
  answers.push_back(std::nullopt);
  QTest::mouseClick(form->SaveButton, Qt::LeftButton);
  // The first load, the cancelled load and the cancelled save: cancelling still counts as asked.
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_EQ(form->Trace().GetSize(), 40);
  EXPECT_EQ(Shown(*form), before);
  EXPECT_TRUE(messages.empty());
}

TEST_F(WindowTest, AFailedLoadIsShownAndKeepsTheOldTraceAndPlot) {
  Load(WriteBmp("good.bmp", Ramp()));
  const QImage before = Shown(*form);
  const std::vector<double> trace = Values(form->Trace());

  const std::string bad = TempPath("bad.bmp");
  // Begins with the two letters that mark a BMP file but has no valid header after them. The 16
  // bytes are the text without its terminating zero.
  WriteBytes(bad, "BM not a picture", 16);
  // Two ways to fail: a file that opens but cannot be decoded, and one that does not exist.
  for (const std::string& path : {bad, TempPath("missing.bmp")}) {
    // Messages pile up over the test, and each round expects exactly one.
    messages.clear();
    Load(path);
    ASSERT_EQ(messages.size(), 1u) << path;
    EXPECT_EQ(messages[0].first, "Image import");
    EXPECT_TRUE(messages[0].second.contains(QString::fromStdString(path)))
        << messages[0].second.toStdString();
    EXPECT_EQ(Values(form->Trace()), trace);
    EXPECT_EQ(Shown(*form), before);
  }
}

TEST_F(WindowTest, LogCheckBoxSwitchesTheShapeOfTheSameTrace) {
  Load(WriteBmp("log.bmp", Ramp()));
  const QImage decibel = Shown(*form);
  ClickLog();
  EXPECT_FALSE(form->LogCheckBox->isChecked());
  EXPECT_EQ(Shown(*form), Expected());
  EXPECT_NE(Shown(*form), decibel);
  ClickLog();
  // Identical to the first image: the shape is worked out from the kept trace each time, so
  // switching back and forth loses nothing.
  EXPECT_EQ(Shown(*form), decibel);
}

TEST_F(WindowTest, UpDownStepsByTenBetweenItsLimitsAndRedraws) {
  Load(WriteBmp("range.bmp", Ramp()));
  form->RangeEdit->setFocus();
  // From 60 four steps reach the maximum; the fifth must leave it at 100.
  const std::vector<const char*> up = {"70", "80", "90", "100", "100"};
  for (const char* want : up) {
    QTest::keyClick(form->RangeEdit, Qt::Key_Up);
    EXPECT_EQ(form->RangeEdit->text(), want);
    EXPECT_EQ(Shown(*form), Expected()) << want;
  }
  // Eight clicks go from 100 to 20, and the ninth must stay there.
  for (const char* want : {"90", "80", "70", "60", "50", "40", "30", "20", "20"}) {
    ClickArrow(false);
    EXPECT_EQ(form->RangeEdit->text(), want);
  }
  EXPECT_EQ(Shown(*form), Expected());
  // One more step down at the minimum, then one up. The result is 30 only if the refused steps
  // were not counted; a position that had slipped to 10 would come back as 20.
  QTest::keyClick(form->RangeEdit, Qt::Key_Down);
  ClickArrow(true);
  EXPECT_EQ(form->RangeEdit->text(), "30");
  EXPECT_EQ(form->UpDown1->Position(), 30);
  // Typing does not change the read-only range.
  QTest::keyClicks(form->RangeEdit, "5");
  EXPECT_EQ(form->RangeEdit->text(), "30");
}

TEST_F(WindowTest, ControlsBeforeAnyLoadDrawNothing) {
  ClickLog();
  // The range moves from 60 to 70 without a trace, while the plot stays blank and no message
  // appears.
  ClickArrow(true);
  EXPECT_EQ(form->RangeEdit->text(), "70");
  EXPECT_EQ(Shown(*form), Blank(RasterSize(*form)));
  EXPECT_TRUE(messages.empty());
}

TEST_F(WindowTest, TheThresholdAppliesAtTheNextLoad) {
  // A grey curve (luminance 0.4375) high up, a black one lower down.
  Picture p = Curve(30, 20, [](int) { return 15; });
  // The grey lies in rows 2 to 4 above the black row 15. At 0.5 its luminance of 0.4375 counts as
  // curve, and column 0 gives 20 - 2 = 18; at 0.25 it counts as paper, and each column gives 20 -
  // 15 = 5.
  for (int x = 0; x < 30; ++x) p.At(x, 2 + x % 3) = kGrey;
  const std::string path = WriteBmp("two.bmp", p);
  Load(path);
  EXPECT_EQ(form->Trace().Data()[0], 18.0);  // the grey one, at the default one half
  form->ThreshEdit->setText("0.25");
  // Redraws the plot while the new threshold is already in the edit: the trace must not be taken
  // again for that.
  ClickLog();
  EXPECT_EQ(form->Trace().Data()[0], 18.0);
  EXPECT_EQ(Shown(*form), Expected());
  Load(path);
  EXPECT_EQ(Values(form->Trace()), std::vector<double>(30, 5.0));
}

TEST_F(WindowTest, APictureOfAnotherWidthChangesTheEnvelopeLength) {
  Load(WriteBmp("wide.bmp", Ramp()));
  Load(WriteBmp("narrow.bmp", Curve(7, 10, [](int x) { return x; })));
  EXPECT_EQ(form->Trace().GetSize(), 7);
  EXPECT_EQ(Shown(*form), Expected());
}

TEST_F(WindowTest, APictureWithoutACurveGivesZerosInBothShapes) {
  const Picture white{20, 10, std::vector<std::uint32_t>(200, kWhite)};
  Load(WriteBmp("white.bmp", white));
  EXPECT_EQ(Values(form->Trace()), std::vector<double>(20, 0.0));
  // The first round runs with Log checked, the second without. Zero has no finite logarithm, yet
  // the decibel shape must save plain zeros as well.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Shown(*form), Expected()) << form->LogCheckBox->isChecked();
    const std::string out = TempPath("zeros.env");
    Save(out);
    EXPECT_EQ(ReadEnvelope(out), std::vector<double>(20, 0.0));
    ClickLog();
  }
}

TEST_F(WindowTest, SaveWritesTheSelectedShape) {
  Load(WriteBmp("save.bmp", Ramp()));
  struct Case {
    bool decibel;
    int steps;  // of UpDown1 from 60
    double range;
  };
  // The form is carried from case to case, so the steps count from where the last one left the
  // range: 60, then 60 + 4 * 10 = 100, then still 100 with no step. Reordering the cases means
  // working out the steps again.
  for (const Case& c : {Case{true, 0, 60}, Case{true, 4, 100}, Case{false, 0, 100}}) {
    if (form->LogCheckBox->isChecked() != c.decibel) ClickLog();
    for (int i = 0; i < c.steps; ++i) ClickArrow(true);
    const std::string out = TempPath("shape.env");
    Save(out);
    EXPECT_EQ(asked.back(), "Save sound envelope");
    EXPECT_EQ(ReadEnvelope(out), Values(Envelope(form->Trace(), c.range, c.decibel)))
        << c.decibel << " " << c.range;
    EXPECT_EQ(form->RangeEdit->text().toDouble(), c.range);
    // Removed so that the next case cannot pass by reading this one's file.
    std::remove(out.c_str());
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(WindowTest, SaveBeforeAnyLoadSaysThereIsNothingToSave) {
  QTest::mouseClick(form->SaveButton, Qt::LeftButton);
  // The refusal comes before the dialog: nobody picks a file name for nothing.
  EXPECT_TRUE(asked.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].second.contains("nothing to save yet"));
}

TEST_F(WindowTest, AFailedSaveNamesTheFile) {
  Load(WriteBmp("unsaved.bmp", Ramp()));
  // The folders do not exist, so opening the file fails with the system's text quoted below.
  const std::string out = TempPath("no/such/folder/out.env");
  Save(out);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].second,
            QString::fromStdString("Cannot save the envelope to " + out +
                                   ": No such file or directory."));
  EXPECT_FALSE(Exists(out));
}

TEST_F(WindowTest, APictureOnePixelWideIsKeptSavedAndNoted) {
  Load(WriteBmp("ramp1.bmp", Ramp()));
  Load(WriteBmp("one.bmp", Curve(1, 10, [](int) { return 3; })));
  EXPECT_TRUE(messages.empty());
  // The stroke is in row 3 of 10, hence 10 - 3 = 7. Log is still checked when this is saved below,
  // and the single column comes out as 7 all the same.
  EXPECT_EQ(Values(form->Trace()), std::vector<double>{7.0});
  EXPECT_FALSE(form->Image1->Note().isEmpty());
  const std::string out = TempPath("one.env");
  Save(out);
  EXPECT_EQ(ReadEnvelope(out), std::vector<double>{7.0});
  // The next picture that can be plotted takes the note away.
  Load(WriteBmp("ramp2.bmp", Ramp()));
  EXPECT_TRUE(form->Image1->Note().isEmpty());
  EXPECT_EQ(Shown(*form), Expected());
}

TEST_F(WindowTest, AResizeRedrawsThePlotAtTheNewSize) {
  Load(WriteBmp("resize.bmp", Ramp()));
  form->resize(700, 450);
  // Lets the layout and the redraw that follow a resize run before anything is measured.
  QApplication::processEvents();
  // Panel1 keeps its 41 pixels, which leaves 450 - 41 = 409 for Panel2 and, less the one pixel
  // border, 698 by 407 for the image.
  EXPECT_EQ(form->Image1->size(), QSize(698, 407));
  EXPECT_EQ(form->Panel1->geometry(), QRect(0, 409, 700, 41));
  EXPECT_EQ(Shown(*form), Expected());
  form->resize(500, 200);
  QApplication::processEvents();
  EXPECT_EQ(Shown(*form), Expected());
}

TEST_F(WindowTest, ALargePictureShowsABusyCursorAndProgress) {
  // No delay, so that the progress dialog appears however fast the machine is.
  form->SetProgressDelay(0);
  const std::string path = WriteBmp("large.bmp", Curve(600, 1500, [](int x) { return 1400 - x; }));
  bool busy = false, progress = false;
  QTimer watch;
  // Load does not return until the trace is shown, so the state in between can be seen only from a
  // timer that fires while the form processes events. The flags stay set once seen, as cursor and
  // dialog are gone again by the time they are checked.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const QCursor* cursor = QApplication::overrideCursor();
    busy = busy || (cursor && cursor->shape() == Qt::WaitCursor);
    for (QWidget* w : QApplication::topLevelWidgets())
      progress = progress || (qobject_cast<QProgressDialog*>(w) && w->isVisible());
  });
  watch.start(0);
  Load(path);
  watch.stop();
  EXPECT_TRUE(busy);
  EXPECT_TRUE(progress);
  // Override cursors form a stack; null means that each one set was also restored.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(form->Trace().GetSize(), 600);
}

TEST_F(WindowTest, CancellingTheProgressKeepsTheOldTraceAndPlot) {
  Load(WriteBmp("kept.bmp", Ramp()));
  const QImage before = Shown(*form);
  form->SetProgressDelay(0);
  // Large enough that its read is still going when the first timer fires,
  // on a busy machine too.
  const std::string path = WriteBmp("cancelled.bmp", Curve(2000, 6000, [](int x) { return x; }));
  // Fires on every pass of the event loop and cancels the dialog as soon as it is visible, as a
  // user would by its button.
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible())
        dialog->cancel();
  });
  cancel.start(0);
  Load(path);
  cancel.stop();
  EXPECT_EQ(form->Trace().GetSize(), 40);
  EXPECT_EQ(Shown(*form), before);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Cancelling is the user's choice and is not reported as an error.
  EXPECT_TRUE(messages.empty());
}

TEST_F(WindowTest, ExitClosesTheForm) {
  QTest::mouseClick(form->ExitButton, Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
}

// A failed assertion is shown in a box captioned with the program's file
// name before the process ends.
TEST(WindowDeathTest, AFailedAssertionIsShownThenEndsTheProgram) {
  // The statement runs in a child process, so the sink set there does not touch the other tests.
  // It prints to stderr because that is what the pattern is matched against, and no box waits for
  // a click. Indexing a block without elements breaks its range check. The pattern holds the
  // check's text, file and line, so it must be updated when that line in Block.h moves.
  EXPECT_EXIT(
      {
        window::SetMessageSink([](const QString& caption, const QString& text) {
          std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(text));
        });
        TForm1 form;
        blk::Block empty;
        empty[0] = 1.0;
      },
      testing::ExitedWithCode(3),
      "\\[test_window\\] " ASSERT_MSG("!m_bDoCheckRange", "Block.h", 230));
}

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before the QApplication is made, which picks its platform plugin then.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  // In this style the child starts the program afresh and comes through main again, with the
  // environment set below already in place.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The files and the remembered settings of the tests in a folder of their
  // own, removed at the end: nothing is left in /tmp or the user's settings.
  // A death test's child inherits its parent's folder. Qt's runtime folder,
  // which it makes in /tmp when the session has none, goes there too.
  std::optional<QTemporaryDir> scratch;
  // When the variable is set, `scratch` stays empty: only the process that made the folder removes
  // it, and a death test's child cannot delete it from under its parent.
  if (!qEnvironmentVariableIsSet("TEST_TMPDIR")) {
    scratch.emplace();
    if (!scratch->isValid()) return 1;
    // The trailing slash matters, since names are appended to the value directly, as with
    // "runtime" below.
    qputenv("TEST_TMPDIR", QFile::encodeName(scratch->path() + "/"));
  }
  if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    const QByteArray runtime = qgetenv("TEST_TMPDIR") + "runtime";
    QDir().mkpath(QFile::decodeName(runtime));
    // A runtime folder must be open to its owner alone; Qt complains about wider permissions.
    QFile::setPermissions(QFile::decodeName(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
  }
  QApplication app(argc, argv);
  // Comes after the QApplication, whose constructor takes over the user's locale on Unix. The C
  // library's number functions would otherwise follow the user's decimal separator.
  std::setlocale(LC_NUMERIC, "C");
  // Affects only QSettings objects made later, so it must come before the first form.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QFile::decodeName(qgetenv("TEST_TMPDIR")));
  QApplication::setOrganizationName("imgenv-test");
  QApplication::setApplicationName("test_window");
  return RUN_ALL_TESTS();
}
