// The keep-out brush and the eraser: the mask painted changes the trace, is
// saved beside the envelope for the command line, and goes with its picture.
#include "WindowToolsTest.h"

using namespace window_test;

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
  // The masked block shows tinted, the paper below it as it is.
  const QRgb tinted = CanvasPixel(Canvas(), 27, 6);
  EXPECT_GT(qRed(tinted), 100);
  EXPECT_GT(qBlue(tinted), 100);
  EXPECT_LT(qGreen(tinted), 50);
  EXPECT_EQ(CanvasPixel(Canvas(), 27, 15), qRgb(255, 255, 255)) << "the paper below the mask as it is";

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
  EXPECT_EQ(qGray(CanvasPixel(Canvas(), 27, 6)), 0) << "the block shows again";
  // No tool in use: a drag picks a region again.
  win->MaskBrush->EraserAction->trigger();
  Drag({4, 10}, {23, 19});
  EXPECT_EQ(View().Region(), QRect(4, 10, 20, 10));
  EXPECT_TRUE(messages.empty());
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
  unsaved.push_back(window::Unsaved::kDiscard);  // the changes to the first asked about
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

// A mask that cannot be written beside the envelope is told; the envelope
// is saved all the same.
TEST_F(WindowTools, AMaskThatCannotBeSavedIsToldAndTheEnvelopeIsSaved) {
  OpenByShortcut(WriteBmp("stray.bmp", Stray(true)));
  win->MaskBrush->KeepOutAction->trigger();
  Drag({20, 6}, {35, 6});
  fs::create_directory(TempPath("stray.mask.png"));
  const Saved saved = SaveAs("stray.env");
  fs::remove(TempPath("stray.mask.png"));
  EXPECT_EQ(saved.values, Values(Envelope(Form().Trace(), 60, true)));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].second.startsWith("The envelope was saved, but not its mask to " +
                                            QString::fromStdString(TempPath("stray.mask.png")) + ": "))
      << messages[0].second.toStdString();
}
