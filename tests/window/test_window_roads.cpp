// The window's roads through a trace, each checked against the command line
// on the same picture: the two front ends share one pipeline, so what the
// window saves is what `imgenv trace` writes with the same choices.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QStatusBar>
#include <QTest>

#include "MainWindowTest.h"
#include "TraceBar.h"
#include "io/EnvelopeFile.h"

using namespace window_test;

namespace {

struct Saved {
  std::vector<double> values;
  double dOrigin = 0.0;
};

Saved Read(const std::string& path) {
  io::EnvelopeFile file = io::ReadEnvelopeFile(path);
  return {Values(file.values), file.header.GetOrigin()};
}

// What `imgenv trace PICTURE ARGS` saves.
Saved Traced(const std::string& picture, const std::string& args, const std::string& name) {
  const std::string out = TempPath(name);
  const std::string command = std::string(IMGENV_BINARY) + " trace '" + picture + "' -o '" + out +
                              "' " + args + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  Saved saved = Read(out);
  std::remove(out.c_str());
  return saved;
}

class WindowRoads : public MainWindowTest {
protected:
  Saved SaveAs(const std::string& name) {
    const std::string out = TempPath(name);
    answers.push_back(QString::fromStdString(out));
    Key(QKeySequence("Ctrl+S"));
    Saved saved = Read(out);
    std::remove(out.c_str());
    return saved;
  }

  void Drag(QPoint from, QPoint to) {
    QWidget* canvas = View().Canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, View().ToCanvas(from.x(), from.y()).toPoint());
    QTest::mouseMove(canvas, View().ToCanvas(to.x(), to.y()).toPoint());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, View().ToCanvas(to.x(), to.y()).toPoint());
  }
};

}  // namespace

TEST_F(WindowRoads, ASaveAfterARegionDragIsTheCommandLinesRegion) {
  const std::string picture = WriteBmp("roads-region.bmp", TwoCurves());
  OpenByShortcut(picture);
  Drag({4, 10}, {23, 19});
  ASSERT_EQ(View().Region(), QRect(4, 10, 20, 10));
  const Saved window = SaveAs("roads-region.env");
  const Saved cli = Traced(picture, "--region 4,10,20,10", "roads-region-cli.env");
  EXPECT_EQ(window.values, cli.values);
  EXPECT_EQ(window.dOrigin, 4.0);
  EXPECT_EQ(cli.dOrigin, 4.0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(WindowRoads, ASecondLoadStartsWithoutTheRegionAndThePenOfTheFirst) {
  OpenByShortcut(WriteBmp("roads-first.bmp", TwoCurves()));
  Drag({0, 10}, {29, 19});
  QTest::mouseClick(View().Canvas(), Qt::LeftButton, {}, View().ToCanvas(7, 15).toPoint());
  ASSERT_TRUE(Form().Options().region.has_value());
  ASSERT_TRUE(Form().Options().pen.has_value());

  const std::string second = WriteBmp("roads-second.bmp", Ramp());
  unsaved.push_back(window::Unsaved::kDiscard);  // the first one's changes
  OpenByShortcut(second);
  EXPECT_FALSE(Form().Options().region.has_value());
  EXPECT_FALSE(Form().Options().pen.has_value());
  const Saved window = SaveAs("roads-second.env");
  const Saved cli = Traced(second, "", "roads-second-cli.env");
  EXPECT_EQ(window.values, cli.values);
  EXPECT_EQ(window.dOrigin, 0.0);
}

TEST_F(WindowRoads, APenThenAutoKeepsThePenAndFindsTheRest) {
  // A grey curve above a black one: the click picks the black pen, Auto then
  // finds the plot area and trims, but keeps the pen that was picked.
  const std::string picture = WriteBmp("roads-pen.bmp", TwoCurves());
  OpenByShortcut(picture);
  QTest::mouseClick(View().Canvas(), Qt::LeftButton, {}, View().ToCanvas(7, 15).toPoint());
  ASSERT_EQ(Form().Options().pen, kBlack);
  win->TraceBar->AutoBox->click();
  EXPECT_EQ(Form().Options().pen, kBlack);
  EXPECT_FALSE(Form().Options().bPenAuto);
  EXPECT_TRUE(Form().Options().bRegionAuto);
  const Saved window = SaveAs("roads-pen.env");
  const Saved cli = Traced(picture, "--auto --pen '#000000'", "roads-pen-cli.env");
  EXPECT_EQ(window.values, cli.values);
  EXPECT_EQ(window.dOrigin, cli.dOrigin);
}

TEST_F(WindowRoads, ThePlainTraceGivesTheCommandLinesWarning) {
  // A frame along the top row above the curve: the plain trace runs along it.
  Picture p = Curve(30, 20, [](int) { return 12; });
  for (int x = 0; x < 30; ++x) p.pixels[std::size_t(x)] = kBlack;
  OpenByShortcut(WriteBmp("roads-frame.bmp", p));
  const std::string warning = win->statusBar()->currentMessage().toStdString();
  EXPECT_NE(warning.find("the trace runs along the top row: a frame or border?"), std::string::npos)
      << warning;
}

// The window's saves go through temporary files as the commands' do; a
// signal that ends the window removes them first, so the program catches
// the signals that end it.
TEST(WindowStart, TheSignalsThatEndTheWindowAreCaught) {
  const std::string status = TempPath("signals.status");
  const std::string command =
      "QT_QPA_PLATFORM=offscreen " + std::string(IMGENV_BINARY) +
      " >/dev/null 2>&1 & p=$!; for i in $(seq 100); do sleep 0.05; "
      "grep -q 'SigCgt:.*[1-9a-f]....$' /proc/$p/status 2>/dev/null && break; done; "
      "grep SigCgt /proc/$p/status >'" + status + "'; kill $p; wait $p";
  std::system(command.c_str());
  const std::string line = ReadAll(status);
  std::remove(status.c_str());
  ASSERT_EQ(line.rfind("SigCgt:", 0), 0u) << line;
  const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
  for (const int signal : {SIGHUP, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGPIPE})
    EXPECT_TRUE(caught >> (signal - 1) & 1) << "signal " << signal << " in " << line;
  // A job started in the background ignores SIGINT and SIGQUIT, and so does
  // the window; a file size limit makes a write fail instead of ending it.
  EXPECT_FALSE(caught >> (SIGINT - 1) & 1) << line;
  EXPECT_FALSE(caught >> (SIGQUIT - 1) & 1) << line;
  EXPECT_FALSE(caught >> (SIGXFSZ - 1) & 1) << line;
}
