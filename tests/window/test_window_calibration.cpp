// The chart's axes calibrated in the window: by two points clicked on each
// axis (or set by the crosshair) and their values, or read from the picture;
// the envelope saved and exported as trace --x-axis/--y-axis writes it,
// the calibration marked over the picture and undone like every change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <QStatusBar>
#include <QUndoStack>

#include "CalibrationTestUtil.h"
#include "Form1.h"
#include "PlotOverlay.h"
#include "UndoCommands.h"
#include "picture/Picture.h"

using namespace window_test;

namespace {

// What `imgenv trace ARGS` (run in the test folder) writes to standard
// error, or to standard output.
std::string CommandLine(const std::string& args, bool bError = true) {
  const std::string err = TempPath("calibration-cli.err");
  const std::string command = "cd '" + TempPath("") + "' && '" + IMGENV_BINARY + "' trace " + args +
                              (bError ? " >/dev/null 2>'" : " 2>/dev/null >'") + err + "'";
  std::system(command.c_str());
  std::string text = ReadAll(err);
  std::remove(err.c_str());
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

class WindowCalibration : public WindowTools {
protected:
  void TearDown() override {
    for (const char* name : {"ramp.bmp", "ramp.env", "ramp-cli.env", "ramp.csv", "ramp-cli.csv", "chart.png",
                             "chart.env", "chart-cli.env", "struck.bmp"})
      std::remove(TempPath(name).c_str());
  }

  // The ramp's x axis 0 s at column 5, 1.5 s at column 35; its y axis 2 V at
  // row 30, 6 V at row 10. The last point set by the keyboard's crosshair.
  void Calibrate() {
    Key(QKeySequence("Ctrl+K"));
    for (const QPoint p : {QPoint(5, 39), QPoint(35, 39), QPoint(0, 30)})
      QTest::mouseClick(View().Canvas(), Qt::LeftButton, {}, View().ToCanvas(p.x(), p.y()).toPoint());
    // The next point asked for, the pointer over the picture or not.
    QTest::mouseMove(View().Canvas(), View().ToCanvas(20, 20).toPoint());
    EXPECT_TRUE(win->statusBar()->currentMessage().startsWith("Calibrate axes: click y2"))
        << win->statusBar()->currentMessage().toStdString();
    // The crosshair goes on from the pixel clicked last.
    View().setFocus();
    ASSERT_EQ(View().Crosshair().At(), QPoint(0, 30));
    for (int i = 0; i < 20; ++i) QTest::keyClick(win->PictureView, Qt::Key_Up);
    // The dialog opens on the fourth point.
    WhenShown<window::TCalibrationDialog>([](window::TCalibrationDialog& d) {
      for (const auto& [edit, text] : {std::pair{d.X.values[0], "0"}, std::pair{d.X.values[1], "1.5"},
                                       std::pair{d.Y.values[0], "2"}, std::pair{d.Y.values[1], "6"}})
        edit->setText(text);
      d.Y.unit->setText("V");
      d.accept();
    });
    QTest::keyClick(win->PictureView, Qt::Key_Return);
    // The window's shortcuts again once the dialog has gone.
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
  }

  static constexpr const char* kAxes = "--x-axis 0@5,1.5@35 --y-axis 2@30,6@10";
};

}  // namespace

TEST_F(WindowCalibration, ClickedAxesSaveAndExportWhatTheCommandLineWrites) {
  const std::string picture = WriteBmp("ramp.bmp", Ramp());
  OpenByShortcut(picture);
  Calibrate();
  ASSERT_TRUE(Form().Calibration().x && Form().Calibration().y);
  EXPECT_EQ(win->statusBar()->currentMessage(), QString("calibrated: ") + kAxes);

  answers.push_back(QString::fromStdString(TempPath("ramp.env")));
  Key(QKeySequence("Ctrl+S"));
  ASSERT_EQ(Imgenv(std::string("trace ramp.bmp -o ramp-cli.env ") + kAxes), 0);
  EXPECT_EQ(ReadAll(TempPath("ramp.env")), ReadAll(TempPath("ramp-cli.env")));

  WhenShown<window::TExportDialog>([](window::TExportDialog& d) {
    d.SetFormat(exports::Format::kCsv);
    d.accept();
  });
  answers.push_back(QString::fromStdString(TempPath("ramp.csv")));
  win->ExportAction->trigger();
  ASSERT_EQ(Imgenv(std::string("trace ramp.bmp -o ramp-cli.csv --y-unit V ") + kAxes), 0);
  const std::string csv = ReadAll(TempPath("ramp.csv"));
  EXPECT_EQ(csv, ReadAll(TempPath("ramp-cli.csv")));
  EXPECT_EQ(csv.rfind("time_s,value_V\n", 0), 0u) << csv;

  // The points marked over the picture; the plot's axes in the units.
  using Kind = TPictureView::Mark::Kind;
  const std::vector<TPictureView::Mark>& marks = View().Marks();
  ASSERT_EQ(marks.size(), 4u);
  const struct {
    Kind kind;
    QPointF at;
    const char* label;
  } expected[] = {{Kind::kColumn, {5, 0}, "x1 = 0"},
                  {Kind::kColumn, {35, 0}, "x2 = 1.5"},
                  {Kind::kRow, {0, 30}, "y1 = 2 V"},
                  {Kind::kRow, {0, 10}, "y2 = 6 V"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(marks[i].kind, expected[i].kind) << i;
    EXPECT_EQ(marks[i].at, expected[i].at) << i;
    EXPECT_EQ(marks[i].label, expected[i].label) << i;
  }
  win->PlotOverlay->repaint();
  // 40 columns of 0.05 s from -0.25 s, not the columns 0 .. 39.
  const QStringList labels = win->PlotOverlay->TimeLabels();
  EXPECT_TRUE(labels.contains("1.5")) << labels.join(' ').toStdString();
  for (const QString& label : labels) {
    EXPECT_GE(label.toDouble(), -0.25);
    EXPECT_LE(label.toDouble(), 1.7);
  }
  // The axis's values are no decibels: the decibel axis leaves them as they are.
  win->DecibelAxisAction->setChecked(true);
  blk::Block envelope;
  ASSERT_TRUE(Form().BuildEnvelope(envelope));
  EXPECT_EQ(Shown(Form()), DrawnByBlock(envelope, RasterSize(Form())));
  EXPECT_TRUE(messages.empty());
}

TEST_F(WindowCalibration, ACalibrationIsUndoneRedoneAndCleared) {
  OpenByShortcut(WriteBmp("ramp.bmp", Ramp()));
  const std::vector<double> heights = Values(Form().Trace());
  blk::Block plain;
  ASSERT_TRUE(Form().BuildEnvelope(plain));
  Calibrate();
  blk::Block calibrated;
  ASSERT_TRUE(Form().BuildEnvelope(calibrated));
  ASSERT_NE(Values(calibrated), Values(plain));
  EXPECT_EQ(win->History->Stack()->undoText(), "Calibration");
  EXPECT_TRUE(win->isWindowModified());
  EXPECT_TRUE(win->ClearCalibrationAction->isEnabled());

  Key(QKeySequence("Ctrl+Z"));
  blk::Block now;
  ASSERT_TRUE(Form().BuildEnvelope(now));
  EXPECT_FALSE(Form().Calibration().x || Form().Calibration().y);
  EXPECT_EQ(Values(now), Values(plain));
  EXPECT_TRUE(View().Marks().empty());
  EXPECT_FALSE(win->ClearCalibrationAction->isEnabled());
  Key(QKeySequence("Ctrl+Shift+Z"));
  ASSERT_TRUE(Form().BuildEnvelope(now));
  EXPECT_EQ(Values(now), Values(calibrated));
  EXPECT_EQ(View().Marks().size(), 4u);

  // Cleared: the heights' envelope again, one more step to undo.
  win->ClearCalibrationAction->trigger();
  ASSERT_TRUE(Form().BuildEnvelope(now));
  EXPECT_EQ(Values(now), Values(plain));
  EXPECT_EQ(win->History->Stack()->count(), 2);
  Key(QKeySequence("Ctrl+Z"));
  ASSERT_TRUE(Form().BuildEnvelope(now));
  EXPECT_EQ(Values(now), Values(calibrated));
  EXPECT_EQ(Values(Form().Trace()), heights);
}

// Escape lets go of the points picked: no dialog, and a click picks the
// curve under it again.
TEST_F(WindowCalibration, EscapeLetsGoOfThePointsPicked) {
  OpenByShortcut(WriteBmp("ramp.bmp", Ramp()));
  const QString before = win->statusBar()->currentMessage();
  Key(QKeySequence("Ctrl+K"));
  for (const QPoint p : {QPoint(5, 39), QPoint(35, 39)})
    QTest::mouseClick(View().Canvas(), Qt::LeftButton, {}, View().ToCanvas(p.x(), p.y()).toPoint());
  EXPECT_EQ(View().Marks().size(), 2u);
  Key(QKeySequence(Qt::Key_Escape));
  EXPECT_TRUE(View().Marks().empty());
  EXPECT_EQ(win->statusBar()->currentMessage(), before);
  QTest::mouseClick(View().Canvas(), Qt::LeftButton, {}, View().ToCanvas(10, 29).toPoint());
  EXPECT_EQ(Form().Options().curves, std::vector<std::size_t>{0});
  EXPECT_FALSE(Form().Calibration().x || Form().Calibration().y);
}

// Without a picture, or with its sheet flattened (whose columns and rows are
// not the picture's), the axes are neither picked nor read: a message says why.
TEST_F(WindowCalibration, NoAxesWithoutAPictureAsItIs) {
  const struct {
    const char* keys;
    bool bPicture;
    const char* message;
  } cases[] = {
      {"Ctrl+K", false, "There is no chart to calibrate yet: load a picture first."},
      {"Ctrl+Shift+K", false, "There is no chart to read the axes yet: load a picture first."},
      {"Ctrl+K", true, "The axes are read from the picture as it is: turn Flatten Sheet off to calibrate."},
      {"Ctrl+Shift+K", true, "The axes are read from the picture as it is: turn Flatten Sheet off to read the axes."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.bPicture && !Form().Picture()) {
      OpenByShortcut(WriteBmp("ramp.bmp", Ramp()));
      Key(QKeySequence("Ctrl+Shift+F"));
    }
    messages.clear();
    Key(QKeySequence(c.keys));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, c.message);
    // No point is waited for: a click picks as before.
    EXPECT_FALSE(win->CancelPicksAction->isEnabled());
  }
}

// What the dialog refuses, in the command line's words for the same axis.
TEST_F(WindowCalibration, ACalibrationTheCommandLineRefusesIsRefused) {
  OpenByShortcut(WriteBmp("ramp.bmp", Ramp()));
  const struct {
    Typed typed;
    const char* option;  // the command line's for the axis refused
  } cases[] = {
      {{{"1", "1", "2", "6"}}, "--x-axis 1@5,1@35"},
      {{{"2", "1", "2", "6"}}, "--x-axis 2@5,1@35"},
      {{{"1", "2", "2", "6"}, true}, "--x-axis 1@5,2@35,log"},
      {{{"0", "1.5", "0", "6"}, false, true}, "--y-axis 0@30,6@10,log"},
      {{{"0", "1.5", "two", "6"}}, "--y-axis two@30,6@10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    messages.clear();
    CalibrateByClicks(*win, {QPoint(5, 39), QPoint(35, 39), QPoint(0, 30), QPoint(0, 10)}, c.typed);
    const std::string cli = CommandLine(std::string("ramp.bmp -o ramp-cli.env ") + c.option);
    const std::string prefix = std::string("imgenv trace: ") + c.option + ": ";
    ASSERT_EQ(cli.rfind(prefix, 0), 0u) << cli;
    ASSERT_EQ(messages.size(), 1u);
    const std::string why = cli.substr(prefix.size());
    EXPECT_NE(messages[0].second.toStdString().find(": " + why), std::string::npos)
        << messages[0].second.toStdString() << "\n" << cli;
    EXPECT_FALSE(Form().Calibration().x || Form().Calibration().y);
  }
}

// The axes Read Axes reads are those trace --axes auto reads, and so is
// what it cannot read.
TEST_F(WindowCalibration, ReadAxesReadsWhatTraceAxesAutoReads) {
  const std::string chart = TempPath("chart.png");
  std::filesystem::copy_file(IMGENV_SOURCE_DIR "/tests/data/axes/chart-83.png", chart);
  std::string read;  // "chart.png: --x-axis ... --y-axis ..."
  std::istringstream lines(CommandLine("chart.png --axes auto -v -o chart-cli.env", false));
  for (std::string line; std::getline(lines, line);)
    if (line.find(": --x-axis ") != std::string::npos) read = line;
  ASSERT_FALSE(read.empty());

  OpenByShortcut(chart);
  win->ReadAxesAction->trigger();
  EXPECT_EQ(win->statusBar()->currentMessage().toStdString(), read);
  EXPECT_EQ(Form().Calibration().yUnit, "dB");
  EXPECT_EQ(win->History->Stack()->undoText(), "Calibration");
  answers.push_back(QString::fromStdString(TempPath("chart.env")));
  Key(QKeySequence("Ctrl+S"));
  ASSERT_EQ(Imgenv("trace chart.png -o chart-cli.env " + read.substr(read.find("--x-axis"))), 0);
  EXPECT_EQ(ReadAll(TempPath("chart.env")), ReadAll(TempPath("chart-cli.env")));
  EXPECT_TRUE(messages.empty());

  // The x labels struck through: refused, in the command line's words.
  pic::TBitmap bitmap;
  bitmap.LoadFromFile(chart);
  Picture struck{bitmap.Width(), bitmap.Height(), {}};
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) struck.pixels.push_back(y > 161 && y % 3 == 0 ? 0u : bitmap.Pixel(x, y));
  WriteBmp("struck.bmp", struck);
  const std::string cli = CommandLine("struck.bmp --axes auto -o chart-cli.env");
  ASSERT_EQ(cli.rfind("imgenv trace: struck.bmp: ", 0), 0u) << cli;
  unsaved.push_back(window::Unsaved::kDiscard);
  OpenByShortcut(TempPath("struck.bmp"));
  win->ReadAxesAction->trigger();
  const QString shown = QString::fromStdString(cli.substr(std::string("imgenv trace: ").size()));
  EXPECT_EQ(win->statusBar()->currentMessage(), shown);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].second, shown);
  EXPECT_FALSE(Form().Calibration().x || Form().Calibration().y);
}
