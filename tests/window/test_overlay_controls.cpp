// The overlay's controls: T and the opacity, and the pen tolerance slider.
#include "WindowToolsTest.h"

using namespace window_test;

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
