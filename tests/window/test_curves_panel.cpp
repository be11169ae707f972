// The curves panel: the curves listed as imgenv curves lists them, a tick
// traced and several exported as the command line does, a click on an
// anti-aliased edge, the ticks kept when a mask renumbers the curves.
#include "WindowToolsTest.h"

using namespace window_test;

TEST_F(WindowTools, TheCurvesPanelListsTheCurvesAndATickTracesOneAsTheCommandLine) {
  const std::string picture = WriteBmp("chart.bmp", Chart());
  OpenByShortcut(picture);
  QListWidget& list = *win->CurvesPanel->List;
  ASSERT_EQ(list.count(), 2);
  EXPECT_TRUE(list.item(0)->text().startsWith("1  #ff7f0e")) << list.item(0)->text().toStdString();
  EXPECT_TRUE(list.item(1)->text().startsWith("2  #1f77b4")) << list.item(1)->text().toStdString();
  const curves::Found found = curves::FindCurves(*Form().Picture());
  for (int i = 0; i < 2; ++i) {
    char confidence[32];
    std::snprintf(confidence, sizeof confidence, "confidence %.2f", found.curves[static_cast<std::size_t>(i)].confidence);
    EXPECT_TRUE(list.item(i)->text().endsWith(confidence)) << list.item(i)->text().toStdString();
    EXPECT_EQ(list.item(i)->toolTip().toStdString(), curves::ListCurves(found)[static_cast<std::size_t>(i)]);
  }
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
