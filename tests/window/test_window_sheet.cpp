// A photographed sheet in the window: Flatten Sheet traces as --sheet auto,
// the corners found shown over the picture; a corner dragged by the mouse or
// moved to the crosshair traces as --sheet X1,Y1,...,X4,Y4 with the corners
// shown, one change each to undo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <QUndoStack>

#include "Form1.h"
#include "UndoCommands.h"
#include "WindowToolsTest.h"
#include "core/Sheet.h"
#include "picture/Picture.h"

using namespace window_test;

namespace {

// A white sheet lying crooked on a dark table, a falling curve drawn on it.
Picture Photographed() {
  const double corners[4][2] = {{12, 8}, {86, 4}, {92, 70}, {6, 74}};
  Picture p{100, 80, std::vector<std::uint32_t>(100 * 80, 0x303030)};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      bool inside = true;
      for (int i = 0; i < 4; ++i) {
        const double* a = corners[i];
        const double* b = corners[(i + 1) % 4];
        inside = inside && (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]) > 0;
      }
      if (inside) p.At(x, y) = kWhite;
    }
  for (int x = 20; x < 80; ++x) p.At(x, 20 + (x - 20) * 2 / 3) = kBlack;
  return p;
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// "--sheet X1,...,Y4" of the corners shown.
std::string SheetOption(const TPictureView::Corners& corners) {
  std::string option = "--sheet ";
  for (std::size_t i = 0; i < 4; ++i) {
    if (i > 0) option += ',';
    option += Number(corners[i].x()) + "," + Number(corners[i].y());
  }
  return option;
}

class WindowSheet : public WindowTools {
protected:
  void TearDown() override {
    for (const char* name : {"sheet.bmp", "sheet.env", "sheet-cli.env"}) std::remove(TempPath(name).c_str());
  }

  // The window's save and the command line's with args give the same bytes.
  void ExpectCommandLines(const std::string& args) {
    SCOPED_TRACE(args);
    answers.push_back(QString::fromStdString(TempPath("sheet.env")));
    Key(QKeySequence("Ctrl+S"));
    ASSERT_EQ(Imgenv("trace sheet.bmp -o sheet-cli.env " + args), 0);
    const std::string saved = ReadAll(TempPath("sheet.env"));
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(saved, ReadAll(TempPath("sheet-cli.env")));
  }

  TPictureView::Corners Shown() {
    EXPECT_TRUE(View().SheetCorners().has_value());
    return View().SheetCorners().value_or(TPictureView::Corners{});
  }
};

}  // namespace

TEST_F(WindowSheet, FlattenSheetShowsTheCornersFoundAndTracesAsSheetAuto) {
  const std::string picture = WriteBmp("sheet.bmp", Photographed());
  OpenByShortcut(picture);
  EXPECT_FALSE(View().SheetCorners().has_value());
  Key(QKeySequence("Ctrl+Shift+F"));
  ASSERT_TRUE(win->FlattenSheetAction->isChecked());
  EXPECT_EQ(win->History->Stack()->undoText(), "Sheet");
  pic::TBitmap bitmap;
  bitmap.LoadFromFile(picture);
  const std::optional<trace::Corners> found = sheet::FindCorners(bitmap);
  ASSERT_TRUE(found.has_value());
  const TPictureView::Corners shown = Shown();
  for (std::size_t i = 0; i < 4; ++i) {
    // As the trace describes them: to a tenth of a pixel.
    EXPECT_NEAR(shown[i].x(), found->xy[2 * i], 0.05) << i;
    EXPECT_NEAR(shown[i].y(), found->xy[2 * i + 1], 0.05) << i;
  }
  ExpectCommandLines("--sheet auto");
  Key(QKeySequence("Ctrl+Shift+F"));
  EXPECT_FALSE(View().SheetCorners().has_value());
  EXPECT_FALSE(Form().Options().bSheetAuto);
  EXPECT_TRUE(messages.empty());
}

TEST_F(WindowSheet, ACornerDraggedOrMovedByKeyTracesAsTheCommandLinesCorners) {
  OpenByShortcut(WriteBmp("sheet.bmp", Photographed()));
  Key(QKeySequence("Ctrl+Shift+F"));
  const TPictureView::Corners found = Shown();

  // The top-right corner dragged by its handle to (80, 10).
  const QPoint from = View().ToCanvas(static_cast<int>(std::lround(found[1].x())),
                                      static_cast<int>(std::lround(found[1].y()))).toPoint();
  QWidget* canvas = View().Canvas();
  QTest::mousePress(canvas, Qt::LeftButton, {}, from);
  QTest::mouseMove(canvas, View().ToCanvas(83, 7).toPoint());
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, View().ToCanvas(80, 10).toPoint());
  TPictureView::Corners dragged = found;
  dragged[1] = QPointF(80, 10);
  EXPECT_EQ(Shown(), dragged);
  EXPECT_EQ(win->History->Stack()->undoText(), "Sheet");
  ExpectCommandLines(SheetOption(dragged));

  // The crosshair at (8, 70): C moves the nearest corner, the bottom left, there.
  View().setFocus();
  const QPoint centre = View().Crosshair().At();
  for (int i = 0; i < centre.x() - 8; ++i) QTest::keyClick(win->PictureView, Qt::Key_Left);
  for (int i = 0; i < 70 - centre.y(); ++i) QTest::keyClick(win->PictureView, Qt::Key_Down);
  QTest::keyClick(win->PictureView, Qt::Key_C);
  TPictureView::Corners moved = dragged;
  moved[3] = QPointF(8, 70);
  EXPECT_EQ(Shown(), moved);
  ExpectCommandLines(SheetOption(moved));

  // Each move one step back, to the corners found.
  const int steps = win->History->Stack()->count();
  Key(QKeySequence("Ctrl+Z"));
  EXPECT_EQ(Shown(), dragged);
  Key(QKeySequence("Ctrl+Z"));
  EXPECT_EQ(Shown(), found);
  EXPECT_TRUE(Form().Options().bSheetAuto);
  Key(QKeySequence("Ctrl+Shift+Z"));
  EXPECT_EQ(Shown(), dragged);
  EXPECT_EQ(win->History->Stack()->count(), steps);

  // A corner dragged across the sheet would turn it inside out: refused.
  QTest::mousePress(canvas, Qt::LeftButton, {}, View().ToCanvas(80, 10).toPoint());
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, View().ToCanvas(2, 76).toPoint());
  EXPECT_EQ(Shown(), dragged);
  EXPECT_EQ(Form().Options().sheet->xy[2], 80.0);
  EXPECT_TRUE(messages.empty());
}
