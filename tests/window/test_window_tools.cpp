// The window's tools for correcting a trace by hand, offscreen: the curves
// panel and a click that ticks the curve under it, the mask's brushes, the
// overlay's toggle and opacity, the pen tolerance, the loupe and the
// checkerboard. Where the window saves, the command line is the reference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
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

using namespace window_test;

namespace {

const std::uint32_t kBlue = drawing::Rgb(31, 119, 180), kOrange = drawing::Rgb(255, 127, 14);
double BlueRow(double x) { return 70 + 8 * std::sin(x / 11.0); }

// Two series in a box, anti-aliased: orange above (curve 1), blue below
// (curve 2), as imgenv curves numbers them.
Picture Chart() {
  drawing::Drawing d(160, 100);
  d.Frame(8, 4, 155, 92, drawing::kBlack);
  d.Curve(BlueRow, 12, 151, 2.5, kBlue);
  d.Curve([](double x) { return 30 + 8 * std::sin(x / 13.0); }, 12, 151, 2.5, kOrange);
  return {d.w, d.h, d.px};
}

// A rising curve and, above it in rows 5 .. 8 of columns 20 .. 35, a stray
// block that the plain trace takes for the curve there.
Picture Stray(bool bStray) {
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

Saved Read(const std::string& path) {
  io::EnvelopeFile file = io::ReadEnvelopeFile(path);
  return {Values(file.values), file.header.GetOrigin()};
}

// Runs `imgenv ARGS` in the test folder; its exit code.
int Imgenv(const std::string& args) {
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
std::vector<double> CsvValues(const std::string& csv) {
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

}  // namespace

TEST_F(WindowTools, TheCurvesPanelListsTheCurvesAndATickTracesOneAsTheCommandLine) {
  const std::string picture = WriteBmp("chart.bmp", Chart());
  OpenByShortcut(picture);
  QListWidget& list = *win->CurvesPanel->List;
  ASSERT_EQ(list.count(), 2);
  EXPECT_TRUE(list.item(0)->text().startsWith("1  #ff7f0e")) << list.item(0)->text().toStdString();
  EXPECT_TRUE(list.item(1)->text().startsWith("2  #1f77b4")) << list.item(1)->text().toStdString();
  EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
  const std::vector<double> plain = Values(Form().Trace());

  ASSERT_EQ(Imgenv("trace chart.bmp --curve all -o chart-cli.env"), 0);
  const Saved cli1 = Read(TempPath("chart-cli-1.env")), cli2 = Read(TempPath("chart-cli-2.env"));
  Tick(1, true);
  EXPECT_EQ(Form().Options().curves, std::vector<std::size_t>{1});
  EXPECT_NE(Values(Form().Trace()), plain);
  const Saved lower = SaveAs("chart.env");
  EXPECT_EQ(lower.values, cli2.values);
  EXPECT_EQ(lower.dOrigin, cli2.dOrigin);
  // The curve ticked last is the one shown.
  Tick(0, true);
  EXPECT_EQ(Form().Options().curves, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(SaveAs("chart.env").values, cli1.values);

  // Both exported together, one file each, numbered as imgenv curves numbers them.
  WhenShown<window::TExportDialog>([](window::TExportDialog& d) {
    d.SetFormat(exports::Format::kCsv);
    d.accept();
  });
  answers.push_back(QString::fromStdString(TempPath("chart.csv")));
  win->ExportAction->trigger();
  EXPECT_FALSE(Exists(TempPath("chart.csv")));
  for (const auto& [file, cli] : {std::pair{"chart-1.csv", &cli1}, std::pair{"chart-2.csv", &cli2}}) {
    const std::vector<double> exported = CsvValues(ReadAll(TempPath(file)));
    ASSERT_EQ(exported.size(), cli->values.size()) << file;
    for (std::size_t i = 0; i < exported.size(); ++i)
      EXPECT_NEAR(exported[i], cli->values[i], 1e-5 * cli->values[i]) << file << " " << i;
  }
  // Unticked, the plain trace again.
  Tick(0, false);
  Tick(1, false);
  EXPECT_TRUE(Form().Options().curves.empty());
  EXPECT_EQ(Values(Form().Trace()), plain);
  EXPECT_TRUE(messages.empty());
}

// The pixel at the blue stroke's upper edge is a blend of blue and paper:
// taken as a pen it would trace another colour; the click ticks the curve.
TEST_F(WindowTools, AClickOnAnAntiAliasedEdgePixelTicksItsCurve) {
  const Picture chart = Chart();
  OpenByShortcut(WriteBmp("chart.bmp", chart));
  const int x = 80;
  int y = static_cast<int>(BlueRow(x)) - 4;
  while (chart.pixels[static_cast<std::size_t>(y * chart.width + x)] == kWhite) ++y;
  const std::uint32_t edge = chart.pixels[static_cast<std::size_t>(y * chart.width + x)];
  ASSERT_NE(edge, kBlue) << "the edge pixel must be anti-aliased";
  QTest::mouseClick(View().Canvas(), Qt::LeftButton, {}, View().ToCanvas(x, y).toPoint());
  EXPECT_EQ(Form().Options().curves, std::vector<std::size_t>{1});
  EXPECT_FALSE(Form().Options().pen.has_value());
  EXPECT_EQ(win->CurvesPanel->List->item(1)->checkState(), Qt::Checked);
  // On the paper, far from either curve: the pen as ever.
  QTest::mouseClick(View().Canvas(), Qt::LeftButton, {}, View().ToCanvas(80, 50).toPoint());
  EXPECT_TRUE(Form().Options().curves.empty());
  ASSERT_TRUE(Form().Options().pen.has_value());
  EXPECT_EQ(*Form().Options().pen, kWhite);
}

TEST_F(WindowTools, PaintingTheMaskChangesTheTraceAndTheMaskIsSavedBesideTheEnvelope) {
  const std::string picture = WriteBmp("stray.bmp", Stray(true));
  OpenByShortcut(picture);
  pic::TBitmap clean;
  const Picture c = Stray(false);
  clean.Assign(c.width, c.height, c.pixels);
  blk::Block wanted;
  TraceCurve(wanted, clean, 0.5);
  const std::vector<double> unmasked = Values(Form().Trace());
  ASSERT_NE(unmasked, Values(wanted));

  win->MaskBrush->SizeBox->setValue(3);
  win->MaskBrush->KeepOutAction->trigger();
  Drag({20, 6}, {35, 6});
  ASSERT_NE(Form().Options().mask, nullptr);
  EXPECT_EQ(Values(Form().Trace()), Values(wanted));

  // The command line reads the saved mask back and traces the same.
  const Saved window = SaveAs("stray.env");
  ASSERT_TRUE(Exists(TempPath("stray.mask.png")));
  ASSERT_EQ(Imgenv("trace stray.bmp --mask stray.mask.png -o stray-cli.env"), 0);
  EXPECT_EQ(window.values, Read(TempPath("stray-cli.env")).values);

  // The eraser takes the mask back: the picture traced as it is.
  win->MaskBrush->SizeBox->setValue(5);
  win->MaskBrush->EraserAction->trigger();
  Drag({20, 6}, {35, 6});
  EXPECT_EQ(Form().Options().mask, nullptr);
  EXPECT_EQ(Values(Form().Trace()), unmasked);
  // No tool in use: a drag picks a region again.
  win->MaskBrush->EraserAction->trigger();
  Drag({4, 10}, {23, 19});
  EXPECT_EQ(View().Region(), QRect(4, 10, 20, 10));
  EXPECT_TRUE(messages.empty());
}

TEST_F(WindowTools, TTogglesTheOverlayAndItsOpacityShowsTheStrokeBeneath) {
  OpenByShortcut(WriteBmp("ramp.bmp", Ramp()));
  const auto shown = [this] { return CanvasPixel(Canvas(), 10, 29); };
  ASSERT_EQ(shown(), TPictureView::kCurveColour);
  Key(QKeySequence("T"));
  EXPECT_FALSE(View().OverlayVisible());
  EXPECT_EQ(qGray(shown()), 0) << "the black stroke beneath";
  Key(QKeySequence("T"));
  EXPECT_EQ(shown(), TPictureView::kCurveColour);
  win->OverlayControls->OpacitySlider->setValue(50);
  const QRgb half = shown();
  EXPECT_NEAR(qRed(half), 128, 3);
  EXPECT_EQ(qGreen(half), 0);
  std::remove(TempPath("ramp.bmp").c_str());
}

// A red curve and a dark orange one above it: within the tolerance of the
// red pen both are curve pixels, below it only the red.
TEST_F(WindowTools, ThePenToleranceSliderTracesAgainWhenLetGo) {
  constexpr std::uint32_t kRed = 0x0000FF, kRedder = 0x0030E0;
  Picture p = Curve(30, 20, [](int) { return 12; }, kRed);
  for (int x = 0; x < 30; ++x) p.At(x, 5) = kRedder;
  OpenByShortcut(WriteBmp("pens.bmp", p));
  QTest::mouseClick(View().Canvas(), Qt::LeftButton, {}, View().ToCanvas(7, 12).toPoint());
  ASSERT_EQ(Form().Options().pen, kRed);
  EXPECT_EQ(Form().Trace().Data()[0], 15.0) << "within 20 of red";
  QSlider& slider = *win->OverlayControls->ToleranceSlider;
  EXPECT_EQ(slider.value(), 20);
  slider.setSliderDown(true);
  slider.setValue(5);
  EXPECT_EQ(Form().Options().dPenTolerance, 20.0) << "not while dragged";
  slider.setSliderDown(false);
  EXPECT_EQ(Form().Options().dPenTolerance, 5.0);
  EXPECT_EQ(Form().Trace().Data()[0], 8.0);
  std::remove(TempPath("pens.bmp").c_str());
}

TEST_F(WindowTools, TheLoupeShowsThePixelsUnderThePointer) {
  OpenByShortcut(WriteBmp("ramp.bmp", Ramp()));
  const window::TLoupe& loupe = *win->CurvesPanel->Loupe;
  QTest::mouseMove(View().Canvas(), View().ToCanvas(10, 29).toPoint());
  EXPECT_EQ(loupe.Caption(), "10, 29  #000000");
  const QImage& enlarged = loupe.Enlarged();
  const int k = window::TLoupe::kZoom, c = window::TLoupe::kRadius * k + k / 2;
  EXPECT_EQ(qGray(enlarged.pixel(c, c)), 0);
  EXPECT_EQ(qGray(enlarged.pixel(c, c - k)), 255) << "the paper above";
  EXPECT_EQ(qGray(enlarged.pixel(c + k, c - k)), 0) << "the ramp's next column, a row up";
  std::remove(TempPath("ramp.bmp").c_str());
}

// The transparent half of a picture shows the checkerboard, the opaque half
// itself.
TEST_F(WindowTools, TransparentPartsShowACheckerboard) {
  QImage picture(40, 20, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
  const std::string path = TempPath("half.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  OpenByShortcut(path);
  View().ZoomIn();
  const QImage canvas = Canvas();
  std::set<QRgb> transparent;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) transparent.insert(CanvasPixel(canvas, x, y) & 0xFFFFFF);
  EXPECT_EQ(transparent, (std::set<QRgb>{0xCCCCCC, 0xFFFFFF}));
  EXPECT_EQ(CanvasPixel(canvas, 30, 10) & 0xFFFFFF, 0x0000FFu);
  std::remove(path.c_str());
}

// The mask and the curves belong to the picture they were picked on: a
// picture of another size loaded next is traced whole and plain.
TEST_F(WindowTools, ASecondLoadStartsWithoutTheMaskAndTheCurvesOfTheFirst) {
  OpenByShortcut(WriteBmp("chart.bmp", Chart()));
  Tick(1, true);
  win->MaskBrush->KeepOutAction->trigger();
  Drag({20, 30}, {60, 30});
  ASSERT_NE(Form().Options().mask, nullptr);
  ASSERT_FALSE(Form().Options().curves.empty());
  OpenByShortcut(WriteBmp("stray.bmp", Stray(true)));
  EXPECT_EQ(Form().Options().mask, nullptr);
  EXPECT_TRUE(Form().Options().curves.empty());
  blk::Block plain;
  TraceCurve(plain, *Form().Picture(), 0.5);
  EXPECT_EQ(Values(Form().Trace()), Values(plain));
  // The panel lists the new picture's curves.
  EXPECT_EQ(win->CurvesPanel->List->count(),
            static_cast<int>(curves::FindCurves(*Form().Picture()).curves.size()));
  EXPECT_EQ(win->CurvesPanel->Found().width, 60);
  EXPECT_TRUE(messages.empty());
}

// Masking the upper series out renumbers the curves: the lower one ticked
// stays ticked, now as curve 1, and traced as it was.
TEST_F(WindowTools, ATickedCurveStaysTickedByItsColourWhenTheMaskRenumbersTheCurves) {
  OpenByShortcut(WriteBmp("chart.bmp", Chart()));
  Tick(1, true);
  const std::vector<double> lower = Values(Form().Trace());
  win->MaskBrush->SizeBox->setValue(12);
  win->MaskBrush->KeepOutAction->trigger();
  for (int y : {22, 30, 38}) Drag({12, y}, {151, y});
  ASSERT_EQ(win->CurvesPanel->List->count(), 1);
  EXPECT_TRUE(win->CurvesPanel->List->item(0)->text().startsWith("1  #1f77b4"));
  EXPECT_EQ(Form().Options().curves, std::vector<std::size_t>{0});
  EXPECT_EQ(win->CurvesPanel->List->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(Values(Form().Trace()), lower);
  EXPECT_TRUE(messages.empty());
}
