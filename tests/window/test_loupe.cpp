// The loupe under the pointer.
#include "WindowToolsTest.h"

using namespace window_test;

TEST_F(WindowTools, TheLoupeShowsThePixelsUnderThePointer) {
  OpenByShortcut(WriteBmp("ramp.bmp", Ramp()));
  const window::TLoupe& loupe = *win->CurvesPanel->Loupe;
  QTest::mouseMove(View().Canvas(), View().ToCanvas(10, 29).toPoint());
  EXPECT_EQ(loupe.Caption(), "10, 29  #000000");
  const QImage& enlarged = loupe.Enlarged();
  // The enlargement shows kRadius picture pixels left of and above the middle one, each k wide, so
  // c is the centre of the middle square and one step of k moves to the neighbouring picture
  // pixel.
  const int k = window::TLoupe::kZoom, c = window::TLoupe::kRadius * k + k / 2;
  EXPECT_EQ(qGray(enlarged.pixel(c, c)), 0);
  EXPECT_EQ(qGray(enlarged.pixel(c, c - k)), 255) << "the paper above";
  EXPECT_EQ(qGray(enlarged.pixel(c + k, c - k)), 0) << "the ramp's next column, a row up";
  std::remove(TempPath("ramp.bmp").c_str());
}
