// The checkerboard under the transparent parts of a picture.
#include <set>

#include "WindowToolsTest.h"

using namespace window_test;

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
